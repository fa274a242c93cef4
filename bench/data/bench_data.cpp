// Reads 100,000 Orders rows with OpenQuery and runs 10,000 single-row inserts with ExecSql in one
// transaction, each beside the same work through the SQLite C API, and prints the ratios.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

#include "data/databasesetup.h"
#include "data/dmwater.h"
#include "data/sqltext.h"

namespace {

constexpr int ReadRows = 100000;
constexpr int InsertRows = 10000;
constexpr int Rounds = 3;

QString orderInsert(int i) {
    return QStringLiteral(
               "Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, ProductName, Quantity, "
               "OnePrice, TotalPrice, SettleStatus, SettleMode, Memo) Values ('2026-12-%1 10:%2:00', '1', "
               "'C%3', '客户%3', '1380013%3', '纯净水', 2, 12.5, 25, '1', '1', '备注')")
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 5000);
}

double bestOf(const std::function<void()>& work) {
    double best = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString dbPath = QDir(dir.path()).filePath(QStringLiteral("data/water.db"));
    QString error;
    if (!databasesetup::CreateDatabase(dbPath, &error) ||
        !databasesetup::WriteOdbcFiles(dir.path(), dbPath, &error))
        qFatal("%s", qPrintable(error));
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("KORVANE_HOME", QFile::encodeName(dir.path()));

    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(dbPath).constData(), &db), db);
    check(sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db);
    TDMWater dm;

    // Inserts: 10,000 rows in one transaction each way; the table is emptied between rounds.
    const double odbcInsert = bestOf([&] {
        dm.ExecSql(QStringLiteral("Delete from Orders"));
        dm.BeginTrans();
        for (int i = 0; i < InsertRows; ++i)
            dm.ExecSql(orderInsert(i));
        dm.CommitTrans();
    });
    const double cInsert = bestOf([&] {
        check(sqlite3_exec(db, "Delete from Orders", nullptr, nullptr, nullptr), db);
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int i = 0; i < InsertRows; ++i)
            check(sqlite3_exec(db, orderInsert(i).toUtf8().constData(), nullptr, nullptr, nullptr), db);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    });

    // Reads: 100,000 rows of the whole Orders table.
    check(sqlite3_exec(db, "Delete from Orders; BEGIN", nullptr, nullptr, nullptr), db);
    QElapsedTimer loading;
    loading.start();
    for (int i = 0; i < ReadRows; ++i)
        check(sqlite3_exec(db, orderInsert(i).toUtf8().constData(), nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);

    out << "loaded in " << loading.elapsed() << " ms" << Qt::endl;
    const QString select = QStringLiteral("Select * from Orders");
    int odbcRows = 0;
    const double odbcRead = bestOf([&] {
        DataSet rows;
        dm.OpenQuery(rows, select);
        odbcRows = rows.recordCount();
    });
    int cRows = 0;
    const double cRead = bestOf([&] {
        // The same work as a data set: every cell kept in memory as a typed value.
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &stmt, nullptr), db);
        QVector<QVector<QVariant>> rows;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER:
                        row[c] = qlonglong(sqlite3_column_int64(stmt, c));
                        break;
                    case SQLITE_FLOAT:
                        row[c] = sqlite3_column_double(stmt, c);
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        row[c] =
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                              sqlite3_column_bytes(stmt, c));
                }
            }
            rows.append(row);
        }
        sqlite3_finalize(stmt);
        cRows = rows.size();
    });
    sqlite3_close(db);

    out << QStringLiteral(
               "read %1 Orders rows:   OpenQuery %2 ms, SQLite C API %3 ms (%4 rows), ratio %5 (limit 2.0)\n")
               .arg(odbcRows)
               .arg(odbcRead, 0, 'f', 1)
               .arg(cRead, 0, 'f', 1)
               .arg(cRows)
               .arg(odbcRead / cRead, 0, 'f', 2);
    out << QStringLiteral("insert %1 rows in one transaction: ExecSql %2 ms, SQLite C API %3 ms, ratio %4\n")
               .arg(InsertRows)
               .arg(odbcInsert, 0, 'f', 1)
               .arg(cInsert, 0, 'f', 1)
               .arg(odbcInsert / cInsert, 0, 'f', 2);
    return 0;
}
