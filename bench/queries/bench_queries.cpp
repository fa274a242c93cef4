// The bill query over 1,000,000 orders by a date range and a customer, and the sales query over a
// year, each beside the same statements through the SQLite C API.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include "benchdatabase.h"
#include "data/dialect.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "queries/tbillsumform.h"
#include "queries/tsalesumform.h"

namespace {

using bench::Check;

// Fills a shop of 1,000 customers, four products and a million orders directly through the C API.
// It then times two query windows against the same SQL run through sqlite3: the bill window's
// simple search for one customer over six months, and the sales window's yearly search. The sales
// statements are captured from the data module's log and replayed. Each statement passes through
// SqliteDialect::translate before the C API runs it, and the best of three rounds is reported for
// every side.
constexpr int Orders = 1000000;
constexpr int Customers = 1000;
constexpr int Rounds = 3;

void fillShop(sqlite3* db) {
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    // Customers C0000 to C0999; every 50th, 20 in all, gets CustType "11" and the rest get "01".
    for (int i = 0; i < Customers; ++i) {
        const QByteArray sql = QStringLiteral(
                                   "Insert into CustInfo (CustID, CustName, CustType) Values ('C%1', "
                                   "'客户%1', '%2')")
                                   .arg(i, 4, 10, QLatin1Char('0'))
                                   .arg(i % 50 == 0 ? QStringLiteral("11") : QStringLiteral("01"))
                                   .toUtf8();
        Check(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db);
    }
    for (const char* product : {"纯净水", "矿泉水", "桶装水", "山泉水"})
        Check(sqlite3_exec(
                  db,
                  QStringLiteral("Insert into ProductInfo (ProductName, ProductType) Values ('%1', '1')")
                      .arg(QString::fromUtf8(product))
                      .toUtf8()
                      .constData(),
                  nullptr, nullptr, nullptr),
              db);
    // Only date, order type, customer, product, quantity and total vary per row; the other columns
    // are literals.
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(
              db,
              "Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, ProductName, "
              "Quantity, OnePrice, TotalPrice, SettleStatus, SettleMode, DeliverName, ShipSalary) "
              "Values (?, ?, ?, '客户', '88001234', ?, ?, 12.5, ?, '1', '1', '小王', 1.5)",
              -1, &insert, nullptr),
          db);
    const char* products[] = {"纯净水", "矿泉水", "桶装水", "山泉水"};
    for (int i = 0; i < Orders; ++i) {
        // Orders are 31 s apart from 2026-01-01 08:00; the last, i = 999,999, comes 30,999,969 s
        // later, early on 26 December, so the year's range holds them all.
        const QDateTime when = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 31);
        const QByteArray date = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        // i % Customers hands orders out round-robin, so C0007 gets every thousandth order, one
        // every 31,000 s.
        const QByteArray custId = QStringLiteral("C%1").arg(i % Customers, 4, 10, QLatin1Char('0')).toUtf8();
        const int quantity = 1 + i % 5;
        sqlite3_bind_text(insert, 1, date.constData(), date.size(), SQLITE_TRANSIENT);
        // SQLITE_STATIC suits these string literals, which outlive the statement; the date and
        // customer texts are temporaries and take SQLITE_TRANSIENT.
        sqlite3_bind_text(insert, 2, i % 7 == 0 ? "3" : "1", 1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, custId.constData(), custId.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, products[i % 4], -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 5, quantity);
        sqlite3_bind_double(insert, 6, quantity * 12.5);
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Steps once and adds the first row's columns 0 and 1 as doubles; with no row it returns 0.
double sumThroughC(sqlite3* db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), db);
    double total = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        total = sqlite3_column_double(stmt, 0) + sqlite3_column_double(stmt, 1);
    sqlite3_finalize(stmt);
    return total;
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::DrawOffscreenUnlessChosen();
    QTemporaryDir dir;
    QApplication app(argc, argv);
    QTextStream out(stdout);
    sqlite3* db = bench::OpenBenchShop(dir.path());
    fillShop(db);
    TDMWater dm;
    SetDataModule(&dm);
    const SqliteDialect dialect;

    TBillSumForm bills;
    bills.cmbSelectItem->setCurrentText(QStringLiteral("卡号"));
    bills.EdtValue->setText(QStringLiteral("C0007"));
    bills.DTStartDate->setDate(QDate(2026, 3, 1));
    bills.DTEndDate->setDate(QDate(2026, 8, 31));
    // billOurs times the click plus GridList()->finish(), so the grid holds every row before the
    // clock stops; billStatement times the statement alone.
    const double billOurs = bench::BestOf(Rounds, [&] {
        bills.BBtnSimpleSrc->click();
        bills.GridList()->finish();
    });
    const double billStatement = bench::BestOf(Rounds, [&] {
        DataSet rows;
        dm.OpenQuery(rows, bills.SimpleStatement());
    });
    // The C API side runs the window's own statement after dialect translation, so both sides
    // execute the same query.
    const QString billSql = dialect.translate(bills.SimpleStatement());
    int billRows = 0;
    const double billC = bench::BestOf(Rounds, [&] { billRows = bench::ReadRows(db, billSql); });

    TSaleSumForm sales;
    sales.DTStartDate->setDate(QDate(2026, 1, 1));
    sales.DTEndDate->setDate(QDate(2026, 12, 31));
    const double salesOurs = bench::BestOf(Rounds, [&] { sales.BBtnSimpleSrc->click(); });
    // One more click with logging on records the statements the sales search sends; their count is
    // reported as the number of products.
    dm.setStatementLogging(true);
    sales.BBtnSimpleSrc->click();
    const QStringList salesSql = dm.statementLog();
    const double salesC = bench::BestOf(Rounds, [&] {
        for (const QString& sql : salesSql)
            sumThroughC(db, dialect.translate(sql));
    });
    sqlite3_close(db);

    // The limit is for the statement the C API runs too; the window's own work beside it is shown as it is.
    out << QStringLiteral(
               "bill query, one customer over six months of %1 orders, the statement into a data set: %2 ms "
               "(%3 rows), SQLite C API %4 ms (%5 rows), ratio %6 (limit 2.0)\n")
               .arg(Orders)
               .arg(billStatement, 0, 'f', 1)
               .arg(bills.GridDataSet.recordCount())
               .arg(billC, 0, 'f', 1)
               .arg(billRows)
               .arg(billStatement / billC, 0, 'f', 2);
    out << QStringLiteral(
               "  the window's whole search: %1 ms; beside the statement it is the grid taking the rows, the "
               "column set-up from the INI files and the totals\n")
               .arg(billOurs, 0, 'f', 1);
    out << QStringLiteral(
               "sales query over a year (%1 products): %2 ms, SQLite C API %3 ms, ratio %4 (limit 2.0)\n")
               .arg(salesSql.size())
               .arg(salesOurs, 0, 'f', 1)
               .arg(salesC, 0, 'f', 1)
               .arg(salesOurs / salesC, 0, 'f', 2);
    SetDataModule(nullptr);
    return 0;
}
