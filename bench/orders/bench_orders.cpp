// The order tab over 1,000,000 orders: listing one customer's orders (WM_REFRESHORDERS) and a search
// from a date on (BBtnSrcOrder), each beside the same query through the SQLite C API.
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include "benchdatabase.h"
#include "benchwindow.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "driverread.h"
#include "mainform/tabwindows.h"
#include "messages.h"
#include "sales/orderlist.h"
#include "sales/torderform.h"

namespace {

using bench::Check;

// Builds a million-row Orders table, then times the order tab against the SQLite C API on two
// workloads: one customer's listing sent repeatedly as WM_REFRESHORDERS, and a date-only search
// through BBtnSrcOrderClick. An all-orders search follows to measure resident memory per row. Each
// workload is timed at several layers (the tab's handler, the data module's OpenQuery, the driver
// reader, raw sqlite3 reads), so each ratio against the C API isolates one layer's cost. The
// database is filled before the data module and tab exist, and teardown deletes the tab before the
// tab registry and the data module are reset.
constexpr int Orders = 1000000;
// 7919 shares no factor with 20000, so i * 7919 % Customers visits every customer once per 20,000
// orders, giving each exactly 50 spread across the year.
constexpr int Customers = 20000;  // 50 orders each
constexpr int Rounds = 5;
// Each timed round repeats the listing this many times and the best round is divided by it, so one
// short listing still gets a measurable time.
constexpr int ListRepeats = 50;
const QDate FirstDay(2025, 12, 1);
// Order dates cycle over these days from FirstDay, covering 1 December 2025 to 30 November 2026.
constexpr int Days = 365;
// The search lists the last month: about 1/12 of the orders.
const QDate SearchFrom(2026, 11, 1);

// Zero-pads to six digits: customer 4242 gives "C004242", the text the listing statements filter
// on.
QByteArray customerId(int i) {
    return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
}

// Every order in one transaction of prepared inserts.
void fillOrders(sqlite3* db) {
    // The prepared insert is created and finalized inside the callback handed to
    // FillWithoutIndexes.
    bench::FillWithoutIndexes(db, [db] {
        sqlite3_stmt* insert = nullptr;
        // Ten placeholders; product name, unit price, settle mode and memo are literals shared by
        // every row.
        Check(
            sqlite3_prepare_v2(
                db,
                "Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, CustAddr, ContactName, "
                "ProductName, Quantity, OnePrice, TotalPrice, SettleStatus, SettleMode, Memo) Values (?, ?, "
                "?, ?, ?, ?, ?, '纯净水', ?, 12.5, ?, ?, '1', '电话订水')",
                -1, &insert, nullptr),
            db);
        for (int i = 0; i < Orders; ++i) {
            // qint64 keeps the product in range, since 999,999 * 7919 is about 7.9e9, beyond a
            // 32-bit int. Example: i = 3 gives 23,757 % 20,000, customer 3757.
            const int customer = int((qint64(i) * 7919) % Customers);
            // For i = 123 the day is 123 days after FirstDay, the hour 8 + 3 and the minute 3,
            // giving "2026-04-03 11:03:00"; hours stay within 08 to 17.
            const QByteArray date = (FirstDay.addDays(i % Days).toString(QStringLiteral("yyyy-MM-dd ")) +
                                     QStringLiteral("%1:%2:00")
                                         .arg(8 + i % 10, 2, 10, QLatin1Char('0'))
                                         .arg(i % 60, 2, 10, QLatin1Char('0')))
                                        .toUtf8();
            const QByteArray id = customerId(customer);
            const QByteArray name = QStringLiteral("客户%1").arg(customer).toUtf8();
            const QByteArray tel = QStringLiteral("138%1").arg(customer, 8, 10, QLatin1Char('0')).toUtf8();
            const QByteArray address = QStringLiteral("东街%1号").arg(customer % 500).toUtf8();
            const QByteArray contact = QStringLiteral("联系人%1").arg(customer % 97).toUtf8();
            // One order in five is type "3", and one in four has settle status "2".
            const QByteArray type = i % 5 == 0 ? "3" : "1";
            const QByteArray status = i % 4 == 0 ? "2" : "1";
            int column = 1;
            // The seven texts fill placeholders 1 to 7 in order; SQLITE_TRANSIENT makes SQLite
            // copy them, because the QByteArrays are destroyed at the end of each iteration.
            for (const QByteArray* text : {&date, &type, &id, &name, &tel, &address, &contact})
                sqlite3_bind_text(insert, column++, text->constData(), text->size(), SQLITE_TRANSIENT);
            const int quantity = 1 + i % 5;
            // Placeholder 8 is Quantity, 9 is TotalPrice (1 to 5 times 12.5) and 10 is
            // SettleStatus, which needs no increment because it is the last.
            sqlite3_bind_int(insert, column++, quantity);
            sqlite3_bind_double(insert, column++, 12.5 * quantity);
            sqlite3_bind_text(insert, column, status.constData(), status.size(), SQLITE_TRANSIENT);
            Check(sqlite3_step(insert), db);
            // Resetting lets the same prepared statement run for the next row; every placeholder
            // is bound again each time.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    });
}

// Prefixes EXPLAIN QUERY PLAN and joins the detail column (column 3) of every plan step with "; ",
// so the report shows how the engine runs the statement.
QString queryPlan(sqlite3* db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &stmt, nullptr), db);
    QStringList steps;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return steps.join(QStringLiteral("; "));
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::DrawOffscreenUnlessChosen();
    QTemporaryDir dir;
    QApplication app(argc, argv);
    QTextStream out(stdout);
    sqlite3* db = bench::OpenBenchShop(dir.path());
    QElapsedTimer filling;
    filling.start();
    fillOrders(db);
    out << QStringLiteral("%1 orders of %2 customers written in %3 s\n")
               .arg(Orders)
               .arg(Customers)
               .arg(filling.elapsed() / 1000.0, 0, 'f', 1);

    TDMWater dm;
    SetDataModule(&dm);
    auto* tab = new TOrderForm;
    Tabs().OrderForm = tab;
    tab->resize(1200, 800);
    tab->InitOrderTab();
    bench::ShowExposed(*tab);

    // Listing one customer's orders, as the customer tab asks for them on every row it selects.
    const QString custId = QString::fromUtf8(customerId(4242));
    // listSql is the application's own statement; listEngineSql is the hand-written form given to
    // the C API, the driver reader and the query plan.
    const QString listSql = CustomerOrdersSql(custId);
    const QString listEngineSql =
        QStringLiteral("Select * from Orders where CustID = '%1' order by OrderDate DESC").arg(custId);
    // This time covers the tab's whole handler; listQuery below times only OpenQuery on the same
    // statement, and that ratio is the one held to the 2.0 limit.
    const double list = bench::BestOf(Rounds,
                                      [&] {
                                          for (int i = 0; i < ListRepeats; ++i) {
                                              // A fresh MessageText each iteration keeps its
                                              // param() alive until sendMessage returns.
                                              const MessageText number(custId);
                                              sendMessage(tab, WM_REFRESHORDERS, 0, number.param());
                                          }
                                      }) /
                        ListRepeats;
    const double listQuery = bench::BestOf(Rounds,
                                           [&] {
                                               for (int i = 0; i < ListRepeats; ++i) {
                                                   DataSet rows;
                                                   dm.OpenQuery(rows, listSql);
                                               }
                                           }) /
                             ListRepeats;
    int listRows = 0;
    const double listC = bench::BestOf(Rounds,
                                       [&] {
                                           for (int i = 0; i < ListRepeats; ++i)
                                               listRows = bench::ReadRows(db, listEngineSql);
                                       }) /
                         ListRepeats;
    bench::DriverReader driver(QStringLiteral("WaterDB"));
    const double listDriver = bench::BestOf(Rounds,
                                            [&] {
                                                for (int i = 0; i < ListRepeats; ++i)
                                                    driver.read(listEngineSql);
                                            }) /
                              ListRepeats;
    // Read after the listing loops, so it counts the rows the handler last left in the grid data
    // set.
    const int listed = tab->GridDataSet.recordCount();

    // The search with every field blank but the date: every order from the first of the month on.
    tab->cmbOrderType->setCurrentIndex(-1);
    tab->cmbProductName->setCurrentIndex(-1);
    for (QLineEdit* field : {tab->EdtCustTel, tab->EdtCustCode, tab->EdtCustName, tab->EdtCustAddress,
                             tab->EdtContactName, tab->EdtMemo})
        field->clear();
    tab->DTOrderDate->setDate(SearchFrom);
    // 1 November 2026 is day offset 335, so offsets 335 to 364 match: 2,739 full 365-day cycles
    // times 30 days gives 82,170 rows, about 1/12 of the orders.
    const QString searchEngineSql =
        QStringLiteral("Select * from Orders where OrderDate >='%1 00:00:00' order by OrderDate DESC")
            .arg(SearchFrom.toString(QStringLiteral("yyyy-MM-dd")));
    // The two callbacks yield search.firstScreen and search.whole, reported as the first screen
    // painted and every row taken.
    const bench::ListTimes search = bench::BestOfList(
        Rounds,
        [&] {
            tab->BBtnSrcOrderClick();
            tab->repaint();
        },
        [&] {
            tab->GridList()->finish();
            tab->repaint();
        });
    const int found = tab->GridDataSet.recordCount();
    int searchRows = 0;
    const double searchQuery = bench::BestOf(Rounds, [&] {
        DataSet rows;
        // Only the date is set, as on the blanked form.
        dm.OpenQuery(rows, OrderSearchSql(OrderSearch{SearchFrom, {}, {}, {}, {}, {}, {}, {}, {}}));
    });
    const double searchC = bench::BestOf(Rounds, [&] { searchRows = bench::ReadRows(db, searchEngineSql); });
    const double searchDriver = bench::BestOf(Rounds, [&] { driver.read(searchEngineSql); });
    // Every order in the tab: what the list holds for its rows.
    tab->GridDataSet.clearRows();
    const qint64 withNone = bench::ResidentBytes();
    // Any date before FirstDay matches all 1,000,000 orders.
    tab->DTOrderDate->setDate(QDate(2000, 1, 1));
    QElapsedTimer everyOrderTimer;
    everyOrderTimer.start();
    tab->BBtnSrcOrderClick();
    tab->repaint();
    // Read right after the first repaint, before finish() runs.
    const double everyOrderFirst = everyOrderTimer.nsecsElapsed() / 1e6;
    tab->GridList()->finish();
    const double everyOrderWhole = everyOrderTimer.nsecsElapsed() / 1e6;
    const qint64 withEvery = bench::ResidentBytes();
    const int everyOrder = tab->GridDataSet.recordCount();
    // The raw row size and both plans are read before sqlite3_close invalidates db.
    const double rawOrderRow = bench::RawRowBytes(db, searchEngineSql);
    const QString listPlan = queryPlan(db, listEngineSql);
    const QString searchPlan = queryPlan(db, searchEngineSql);
    sqlite3_close(db);

    // The limit is for the statement the C API runs too; beside the list, the tab's handler copies the
    // latest order into the form and looks the customer up, which has no counterpart there.
    out << QStringLiteral(
               "list one customer's orders into a data set: %1 ms (%2 rows), SQLite C API %3 ms (%4 rows), "
               "ratio %5 (limit 2.0); plan: %6\n")
               .arg(listQuery, 0, 'f', 2)
               .arg(listed)
               .arg(listC, 0, 'f', 2)
               .arg(listRows)
               .arg(listQuery / listC, 0, 'f', 2)
               .arg(listPlan);
    out << QStringLiteral(
               "  the order tab's whole WM_REFRESHORDERS (list, copy the latest order, look the customer "
               "up): "
               "%1 ms\n")
               .arg(list, 0, 'f', 2);
    out << QStringLiteral("  the ODBC driver alone, fetching the rows and keeping nothing: %1 ms, ratio %2\n")
               .arg(listDriver, 0, 'f', 2)
               .arg(listDriver / listC, 0, 'f', 2);
    out << QStringLiteral(
               "search from %1 (BBtnSrcOrder, %2 rows): first screen painted %3 ms (limit 100); every row "
               "in %4 ms, SQLite C API %5 ms (%6 rows), ratio %7 (limit 1.3)\n")
               .arg(SearchFrom.toString(QStringLiteral("yyyy-MM-dd")))
               .arg(found)
               .arg(search.firstScreen, 0, 'f', 1)
               .arg(search.whole, 0, 'f', 1)
               .arg(searchC, 0, 'f', 1)
               .arg(searchRows)
               .arg(search.whole / searchC, 0, 'f', 2);
    out << QStringLiteral("  of which the query into a data set: %1 ms, ratio %2; plan: %3\n")
               .arg(searchQuery, 0, 'f', 1)
               .arg(searchQuery / searchC, 0, 'f', 2)
               .arg(searchPlan);
    out << QStringLiteral("  the ODBC driver alone, fetching the rows and keeping nothing: %1 ms, ratio %2\n")
               .arg(searchDriver, 0, 'f', 1)
               .arg(searchDriver / searchC, 0, 'f', 2);
    // qMax keeps the per-row figure from dividing by zero if the search returned no rows.
    out << QStringLiteral(
               "every order (BBtnSrcOrder from 2000, %1 rows): first screen painted %2 ms, every row in %3 "
               "ms; "
               "the list holds %4 MB (limit 150 MB): %5 bytes a row, the row's own values %6 bytes\n")
               .arg(everyOrder)
               .arg(everyOrderFirst, 0, 'f', 1)
               .arg(everyOrderWhole, 0, 'f', 1)
               .arg((withEvery - withNone) / 1e6, 0, 'f', 1)
               .arg(double(withEvery - withNone) / qMax(1, everyOrder), 0, 'f', 0)
               .arg(rawOrderRow, 0, 'f', 0);
    // The tab is deleted while the data module is still set; then the registry gets a fresh
    // TabWindows and the module is cleared before dm leaves scope.
    delete tab;
    Tabs() = TabWindows();
    SetDataModule(nullptr);
    return 0;
}
