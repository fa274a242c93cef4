// Reads 100,000 Orders rows with OpenQuery and runs 10,000 single-row inserts with ExecSql in one
// transaction, each beside the same work through the SQLite C API, and prints the ratios.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "benchdatabase.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "driverread.h"

namespace {

using bench::Check;

// One hundred thousand rows are read.
constexpr int ReadRows = 100000;
// Ten thousand single-row inserts run in each insert round.
constexpr int InsertRows = 10000;
// Each timing is the best of three rounds.
constexpr int Rounds = 3;

// This builds one literal insert statement from i. For i = 5031: the day is 1 + 5031 % 28 = 20,
// the minute is 21 and the customer is 31, so "C31", "客户31" and "138001331". Days stay within
// 01–28, minutes within 00–59 and customers within 0–4999.
QString orderInsert(int i) {
    return QStringLiteral(
               "Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, ProductName, Quantity, "
               "OnePrice, TotalPrice, SettleStatus, SettleMode, Memo) Values ('2026-12-%1 10:%2:00', '1', "
               "'C%3', '客户%3', '1380013%3', '纯净水', 2, 12.5, 25, '1', '1', '备注')")
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 5000);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString dbPath = bench::CreateBenchDatabase(dir.path());

    sqlite3* db = nullptr;
    // This second connection works on the database file directly through the C API and is the
    // reference side of every comparison.
    Check(sqlite3_open(QFile::encodeName(dbPath).constData(), &db), db);
    // Commits on this connection wait for a full sync to disk, so the C API insert timings include
    // that cost.
    Check(sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db);
    TDMWater dm;

    // Inserts: 10,000 rows in one transaction each way; the table is emptied between rounds.
    const double odbcInsert = bench::BestOf(Rounds, [&] {
        // Each round starts from an empty table, whatever the previous round or the other side
        // left there.
        dm.ExecSql(QStringLiteral("Delete from Orders"));
        dm.BeginTrans();
        for (int i = 0; i < InsertRows; ++i)
            dm.ExecSql(orderInsert(i));
        dm.CommitTrans();
    });
    // Each statement is passed as text to sqlite3_exec and parsed anew, like the text ExecSql
    // receives.
    const double cInsert = bench::BestOf(Rounds, [&] {
        Check(sqlite3_exec(db, "Delete from Orders", nullptr, nullptr, nullptr), db);
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int i = 0; i < InsertRows; ++i)
            Check(sqlite3_exec(db, orderInsert(i).toUtf8().constData(), nullptr, nullptr, nullptr), db);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    });

    // Reads: 100,000 rows of the whole Orders table.
    Check(sqlite3_exec(db, "Delete from Orders; BEGIN", nullptr, nullptr, nullptr), db);
    QElapsedTimer loading;
    loading.start();
    // The read table is filled through the C API because only the reads are timed. With customers
    // cycling through 0–4999, each customer gets 20 of the 100,000 rows.
    for (int i = 0; i < ReadRows; ++i)
        Check(sqlite3_exec(db, orderInsert(i).toUtf8().constData(), nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);

    out << "loaded in " << loading.elapsed() << " ms" << Qt::endl;
    const QString select = QStringLiteral("Select * from Orders");
    int odbcRows = 0;
    // odbcRows is kept to show that OpenQuery returned as many rows as the C API read.
    const double odbcRead = bench::BestOf(Rounds, [&] {
        DataSet rows;
        dm.OpenQuery(rows, select);
        odbcRows = rows.recordCount();
    });
    int cRows = 0;
    const double cRead = bench::BestOf(Rounds, [&] { cRows = bench::ReadRows(db, select); });
    bench::DriverReader driver(QStringLiteral("WaterDB"));
    // The driver alone is read twice: once with number columns bound as numbers and once with
    // every column bound as text.
    const double driverNumbers =
        bench::BestOf(Rounds, [&] { driver.read(select, bench::NumberBinding::AsNumbers); });
    const double driverText =
        bench::BestOf(Rounds, [&] { driver.read(select, bench::NumberBinding::AsText); });
    // The C connection closes before printing. The report uses only the stored timings.
    sqlite3_close(db);

    out << QStringLiteral(
               "read %1 Orders rows:   OpenQuery %2 ms, SQLite C API %3 ms (%4 rows), ratio %5 (limit 2.0)\n")
               .arg(odbcRows)
               .arg(odbcRead, 0, 'f', 1)
               .arg(cRead, 0, 'f', 1)
               .arg(cRows)
               .arg(odbcRead / cRead, 0, 'f', 2);
    // What no reader above the driver can save: the driver's own fetch, keeping nothing.
    out << QStringLiteral(
               "  the ODBC driver alone, nothing kept: numbers bound as numbers %1 ms (ratio %2), every "
               "column bound as text %3 ms (ratio %4)\n")
               .arg(driverNumbers, 0, 'f', 1)
               .arg(driverNumbers / cRead, 0, 'f', 2)
               .arg(driverText, 0, 'f', 1)
               .arg(driverText / cRead, 0, 'f', 2);
    out << QStringLiteral("insert %1 rows in one transaction: ExecSql %2 ms, SQLite C API %3 ms, ratio %4\n")
               .arg(InsertRows)
               .arg(odbcInsert, 0, 'f', 1)
               .arg(cInsert, 0, 'f', 1)
               .arg(odbcInsert / cInsert, 0, 'f', 2);
    return 0;
}
