// Reloads the customer tab with 100,000 customers (query, grid model, first paint) beside the same
// query through the SQLite C API, and times what the tab does on every save elsewhere and on every
// switch to it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include "benchdatabase.h"
#include "benchwindow.h"
#include "customers/tcustform.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "mainform/tabwindows.h"
#include "messages.h"

namespace {

using bench::Check;

// One hundred thousand rows go into CustInfo. The same count divides the memory difference into
// bytes a row in the report.
constexpr int Customers = 100000;
// Each timing is the best of five rounds.
constexpr int Rounds = 5;

// All rows are inserted in one transaction through one prepared statement, rebound for each row.
// The seven placeholders take, in order, the id, name, address, contact, telephone, second number
// and the closing amount.
void fillCustomers(sqlite3* db) {
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    Check(
        sqlite3_prepare_v2(db,
                           "Insert into CustInfo Values (?, ?, '01', '01', 0, ?, '1', '2026-01-05 00:00:00', "
                           "?, ?, ?, 7, 30, '2026-12-01 00:00:00', null, 30, 1, 0, 100, 12, 1.5, ?, '备注')",
                           -1, &insert, nullptr),
        db);
    for (int i = 0; i < Customers; ++i) {
        // The id is zero-padded to six digits, so "order by CustID" sorts the rows in the order of
        // i. For example, i = 42 gives "C000042".
        const QByteArray id = QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray name = QStringLiteral("客户%1").arg(i).toUtf8();
        const QByteArray address = QStringLiteral("东街%1号").arg(i % 500).toUtf8();
        const QByteArray contact = QStringLiteral("联系人%1").arg(i % 97).toUtf8();
        // For example, i = 42 gives "13800000042". The eight-digit padding makes every number the
        // same length and unique.
        const QByteArray tel = QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray others = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        int column = 1;
        // SQLite parameters count from 1. After the six texts, column is 7, which is the amount's
        // placeholder.
        for (const QByteArray* text : {&id, &name, &address, &contact, &tel, &others})
            sqlite3_bind_text(insert, column++, text->constData(), text->size(), SQLITE_TRANSIENT);
        // Every tenth customer (i = 0, 10, 20, …) gets 25.5 and the rest get 0.
        sqlite3_bind_double(insert, column, i % 10 == 0 ? 25.5 : 0);
        Check(sqlite3_step(insert), db);
        // Resetting lets the same statement be stepped again. The next row's bindings replace
        // these ones.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::DrawOffscreenUnlessChosen();
    QTemporaryDir dir;
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // The connection stays open for the C API comparison reads and is closed only after every
    // timing.
    sqlite3* db = bench::OpenBenchShop(dir.path());
    fillCustomers(db);

    // The data module and the tab are registered globally so code that looks them up finds these.
    // They are unregistered at the end while both still exist.
    TDMWater dm;
    SetDataModule(&dm);
    auto* tab = new TCustForm;
    Tabs().CustForm = tab;
    tab->resize(1200, 800);
    tab->InitCustomerTab();
    bench::ShowExposed(*tab);
    // What the tab holds for its rows: resident memory with an empty list against the whole list.
    const QString everyCustomer = QStringLiteral("Select * from CustInfo order by CustID");
    // Emptying the grid's data set first makes withOne the baseline for a tab holding no rows.
    tab->GridDataSet.clearRows();
    const qint64 withOne = bench::ResidentBytes();
    tab->ReloadCustomers();
    // The reload may not have every row in yet. finish() completes the list before the second
    // memory reading.
    tab->GridList()->finish();
    tab->repaint();
    const qint64 withAll = bench::ResidentBytes();
    // These are the bytes of the rows' own values for the same query, printed beside the memory
    // the tab holds per row.
    const double rawRow = bench::RawRowBytes(db, everyCustomer);

    const bench::ListTimes reload = bench::BestOfList(
        Rounds,
        [&] {
            // The first lambda starts the reload and paints. The second brings in the rest of the
            // rows and paints again. The firstScreen and whole figures come from the two.
            tab->ReloadCustomers();
            tab->repaint();
        },
        [&] {
            tab->GridList()->finish();
            tab->repaint();
        });
    const double query = bench::BestOf(Rounds, [&] {
        DataSet rows;
        // This times only the query into a throwaway data set, the share of the reload spent
        // before the grid.
        dm.OpenQuery(rows, QStringLiteral("Select * from CustInfo order by CustID"));
    });
    int cRows = 0;
    const double cRead = bench::BestOf(Rounds, [&] {
        // cRows is kept so the report shows that the C API read as many rows as the tab.
        cRows = bench::ReadRows(db, QStringLiteral("Select * from CustInfo order by CustID"));
    });
    const double refresh = bench::BestOf(Rounds, [&] {
        // "C099999" is the id fillCustomers gives the last customer, i = 99999.
        const MessageText custId(QStringLiteral("C099999"));
        sendMessage(tab, WM_REFRESHCUSTS, 0, custId.param());
        tab->repaint();
    });
    // This times the work the tab does when the operator switches to it.
    const double count = bench::BestOf(Rounds, [&] { tab->ShowCustomerCount(); });
    sqlite3_close(db);

    out << QStringLiteral(
               "reload the tab with %1 customers: first screen painted %2 ms (limit 100); every row in "
               "%3 ms, SQLite C API %4 ms (%5 rows), ratio %6 (limit 1.3)\n")
               .arg(tab->GridDataSet.recordCount())
               .arg(reload.firstScreen, 0, 'f', 1)
               .arg(reload.whole, 0, 'f', 1)
               .arg(cRead, 0, 'f', 1)
               .arg(cRows)
               .arg(reload.whole / cRead, 0, 'f', 2);
    out << QStringLiteral("  of which the query into a data set: %1 ms\n").arg(query, 0, 'f', 1);
    // For example, if 40 MB more is resident with all rows, that is 400 bytes a row for 100,000
    // customers.
    const qint64 held = withAll - withOne;
    out << QStringLiteral(
               "the tab with %1 customers holds %2 MB more than with none (limit 50 MB): %3 bytes a row, "
               "the row's own values %4 bytes\n")
               .arg(tab->GridDataSet.recordCount())
               .arg(held / 1e6, 0, 'f', 1)
               .arg(double(held) / Customers, 0, 'f', 0)
               .arg(rawRow, 0, 'f', 0);
    out << QStringLiteral("WM_REFRESHCUSTS after a save elsewhere: %1 ms (limit 100)\n")
               .arg(refresh, 0, 'f', 1);
    out << QStringLiteral("switch to the tab (ShowCustomerCount): %1 ms (limit 100)\n").arg(count, 0, 'f', 1);
    // The tab is deleted before the tab registry is reset and before the data module is
    // unregistered, while dm is still alive.
    delete tab;
    Tabs() = TabWindows();
    SetDataModule(nullptr);
    return 0;
}
