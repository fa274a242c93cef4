// Every list the operator waits for, over a shop of ten years: 1,000,000 orders, 100,000 customers,
// 1,000,000 calls and the operators' log. For each window's search: the first screen painted, every row
// in beside the same statements through the SQLite C API, and the memory the list holds.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

#include "benchdatabase.h"
#include "benchwindow.h"
#include "clock.h"
#include "data/dialect.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "driverread.h"
#include "queries/tbillsumform.h"
#include "queries/tcallsumform.h"
#include "queries/tcustsumform.h"
#include "queries/tsalarysumform.h"
#include "queries/tsalesumform.h"
#include "queries/tserversumform.h"
#include "queries/tsrchistoryform.h"
#include "queries/tsrclogform.h"
#include "queries/tupdatesumform.h"

namespace {

using bench::Check;

// Each orders row is placed by moment() over the ten years.
constexpr int Orders = 1000000;
constexpr int Customers = 100000;
constexpr int Calls = 1000000;
constexpr int LogRows = 200000;
constexpr int Rounds = 3;
constexpr int Years = 10;
// The data ends on this moment. main sets the program's clock to it, so the windows' "today"
// matches the data.
const QDateTime LastDay(QDate(2026, 12, 13), QTime(18, 0));
const char* const Products[] = {"纯净水", "矿泉水", "桶装水", "山泉水"};
const char* const Deliverers[] = {"小王", "小李", "小张", "小赵", "小刘"};

// For example, i = 42 gives "C000042".
QByteArray customerId(int i) {
    return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
}

// For example, i = 42 gives "13800000042". The calls table uses the same numbers for known
// callers.
QByteArray telephone(int i) {
    return QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
}

// The n-th of count moments spread evenly over the ten years up to the last day.
QByteArray moment(qint64 n, qint64 count) {
    // The span is 10 × 365 × 86400 = 315,360,000 s. n = 0 gives the moment one span before
    // LastDay, and n = count / 2 gives the halfway point. n × span stays under 3.2e14, well within
    // qint64.
    const qint64 span = qint64(Years) * 365 * 86400;
    return LastDay.addSecs(-span + n * span / count).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

void exec(sqlite3* db, const char* sql) {
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    return stmt;
}

// column is advanced by reference, so the caller binds its next value at the following
// placeholder.
void bindTexts(sqlite3_stmt* stmt, int& column, std::initializer_list<const QByteArray*> texts) {
    for (const QByteArray* text : texts)
        sqlite3_bind_text(stmt, column++, text->constData(), int(text->size()), SQLITE_TRANSIENT);
}

// Resetting after every step readies the prepared insert for the next row.
void step(sqlite3* db, sqlite3_stmt* stmt) {
    Check(sqlite3_step(stmt), db);
    sqlite3_reset(stmt);
}

// The nine placeholders take, in order, eight texts and the closing amount.
void fillCustomers(sqlite3* db) {
    sqlite3_stmt* insert =
        prepare(db,
                "Insert into CustInfo Values (?, ?, ?, ?, 0, ?, '1', '2017-01-05 00:00:00', "
                "?, ?, ?, 7, 30, '2026-12-01 00:00:00', '2026-10-01 00:00:00', 30, 1, 0, "
                "100, 12, 1.5, ?, '备注')");
    for (int i = 0; i < Customers; ++i) {
        const QByteArray id = customerId(i);
        const QByteArray name = QStringLiteral("客户%1").arg(i).toUtf8();
        // The region is "01" to "09". For example, i = 10 gives 1 + 1 = 2, so "02".
        const QByteArray region = QByteArray::number(1 + i % 9).rightJustified(2, '0');
        // Every fiftieth customer gets type "11" and the rest get "01".
        const QByteArray type = i % 50 == 0 ? "11" : "01";
        const QByteArray address = QStringLiteral("东街%1号").arg(i % 500).toUtf8();
        const QByteArray contact = QStringLiteral("联系人%1").arg(i % 97).toUtf8();
        const QByteArray tel = telephone(i);
        const QByteArray others = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        int column = 1;
        bindTexts(insert, column, {&id, &name, &region, &type, &address, &contact, &tel, &others});
        sqlite3_bind_double(insert, column, i % 10 == 0 ? 25.5 : 0);
        step(db, insert);
    }
    sqlite3_finalize(insert);
}

void fillOrders(sqlite3* db) {
    sqlite3_stmt* insert =
        prepare(db,
                "Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, CustAddr, ContactName, "
                "ProductName, Quantity, OnePrice, TotalPrice, SettleStatus, SettleMode, DeliverName, "
                "ShipSalary, Memo) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, 12.5, ?, ?, '1', ?, 1.5, '电话订水')");
    for (int i = 0; i < Orders; ++i) {
        // 7919 shares no factor with 100,000, so every block of 100,000 orders names each customer
        // exactly once. The 1,000,000 orders give each customer ten. For example, i = 13 gives
        // 102,947 mod 100,000 = 2947.
        const int customer = int((qint64(i) * 7919) % Customers);
        const QByteArray date = moment(i, Orders);
        // Every fifth order has type "3".
        const QByteArray type = i % 5 == 0 ? "3" : "1";
        const QByteArray id = customerId(customer);
        const QByteArray name = QStringLiteral("客户%1").arg(customer).toUtf8();
        const QByteArray tel = telephone(customer);
        const QByteArray address = QStringLiteral("东街%1号").arg(customer % 500).toUtf8();
        const QByteArray contact = QStringLiteral("联系人%1").arg(customer % 97).toUtf8();
        const QByteArray product = Products[i % 4];
        // Every fourth order has status "2".
        const QByteArray status = i % 4 == 0 ? "2" : "1";
        // The deliverer follows the customer, so each customer always has the same deliverer.
        const QByteArray deliverer = Deliverers[customer % 5];
        int column = 1;
        bindTexts(insert, column, {&date, &type, &id, &name, &tel, &address, &contact, &product});
        // The quantity cycles from 1 to 5. The total is 12.5 × quantity, for example 3 gives 37.5.
        const int quantity = 1 + i % 5;
        sqlite3_bind_int(insert, column++, quantity);
        sqlite3_bind_double(insert, column++, 12.5 * quantity);
        bindTexts(insert, column, {&status, &deliverer});
        step(db, insert);
    }
    sqlite3_finalize(insert);
}

void fillCalls(sqlite3* db) {
    sqlite3_stmt* insert = prepare(db, "Insert into CallInfo Values (?, ?, ?, ?, ?, '1', null, ?)");
    for (int i = 0; i < Calls; ++i) {
        // 104729 also shares no factor with 100,000, so calls spread evenly over the customers.
        const int customer = int((qint64(i) * 104729) % Customers);
        // Every tenth call comes from a number with no customer. It gets a "0755" number and no
        // id, name or address.
        const bool known = i % 10 != 0;
        const QByteArray tel = known ? telephone(customer) : QStringLiteral("0755%1").arg(i % 9973).toUtf8();
        const QByteArray date = moment(i, Calls);
        const QByteArray id = known ? customerId(customer) : QByteArray();
        const QByteArray name = known ? QStringLiteral("客户%1").arg(customer).toUtf8() : QByteArray();
        const QByteArray address =
            known ? QStringLiteral("东街%1号").arg(customer % 500).toUtf8() : QByteArray();
        int column = 1;
        bindTexts(insert, column, {&tel, &date, &id, &name, &address});
        // The last column is 0 for every third call and 1 for the rest.
        sqlite3_bind_int(insert, column, i % 3 == 0 ? 0 : 1);
        step(db, insert);
    }
    sqlite3_finalize(insert);
}

void fillLog(sqlite3* db) {
    sqlite3_stmt* insert = prepare(db, "Insert into LogInfo Values (?, ?, ?, null)");
    const char* const texts[] = {"登录系统", "退出系统", "修改客户信息", "删除订单", "备份数据库"};
    for (int i = 0; i < LogRows; ++i) {
        const QByteArray date = moment(i, LogRows);
        // One log entry in three is by admin.
        const QByteArray user = i % 3 == 0 ? "admin" : "operator";
        const QByteArray text = texts[i % 5];
        int column = 1;
        bindTexts(insert, column, {&date, &user, &text});
        step(db, insert);
    }
    sqlite3_finalize(insert);
}

// This adds the four products and five employees, E1 to E5, that the orders name.
void fillNames(sqlite3* db) {
    for (const char* product : Products)
        exec(db,
             QStringLiteral("Insert into ProductInfo (ProductName, ProductType, OrderPrice) Values ('%1', "
                            "'1', 12.5)")
                 .arg(QString::fromUtf8(product))
                 .toUtf8()
                 .constData());
    int n = 0;
    for (const char* name : Deliverers)
        exec(db, QStringLiteral("Insert into EmployeeInfo (EmployeeName, EmployeeID, Salary) Values ('%1', "
                                "'E%2', 1800)")
                     .arg(QString::fromUtf8(name))
                     .arg(++n)
                     .toUtf8()
                     .constData());
}

// The fills run inside FillWithoutIndexes in this order: names, customers, orders, calls, log.
void fillShop(sqlite3* db) {
    bench::FillWithoutIndexes(db, [db] {
        fillNames(db);
        fillCustomers(db);
        fillOrders(db);
        fillCalls(db);
        fillLog(db);
    });
}

// The moment the grid first paints a row, on a timer the caller starts: a window that computes its rows
// one statement each paints the first before its search returns.
class FirstRowPainted : public QObject {
public:
    // rows_ is a reference, so the data set must outlive this filter.
    FirstRowPainted(QWidget* viewport, const DataSet& rows) : rows_(rows) {
        viewport->installEventFilter(this);
    }
    // The timer restarts and the recorded paint is forgotten, so each round waits for its own
    // first row.
    void start() {
        timer_.start();
        painted_ = -1;
    }
    double elapsed() const { return timer_.nsecsElapsed() / 1e6; }
    // When the first row was painted since start(), else now.
    double firstRow() const { return painted_ >= 0 ? painted_ : elapsed(); }

protected:
    // Only the first paint after the data set has rows counts. The filter returns false, so
    // painting goes on as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted_ < 0 && rows_.recordCount() > 0)
            painted_ = elapsed();
        return false;
    }

private:
    const DataSet& rows_;
    QElapsedTimer timer_;
    double painted_ = -1;
};

// A window's search and what it costs: timed from the click to the first screen painted and to the last
// row in, beside the statements the search ran, read through the C API.
struct ListFigures {
    // firstScreen and whole are lowered round by round with std::min.
    bench::ListTimes times;
    int rows = 0;
    // This is the number of statements the search ran, replayed on the C API side.
    int statements = 0;
    double cApi = 0;
    double driver = 0;
    // This is the growth in resident memory from an emptied grid to a full one.
    double heldBytes = 0;
    // These are the value bytes of the statement whose row count equals the grid's. It stays 0
    // when no statement matches.
    double rawRowBytes = 0;
};

// The search runs three times over. The first run is logged to capture its statements in the
// SQLite dialect. The second, from an emptied grid, measures memory. The timed rounds keep the
// best figures. Then the captured statements are replayed through the C API and through the driver
// alone.
ListFigures measure(sqlite3* db, TDMWater& dm, TDataBaseForm& form, const std::function<void()>& search) {
    ListFigures figures;
    const auto start = [&] {
        search();
        form.repaint();
    };
    const auto finish = [&] {
        form.GridList()->finish();
        form.repaint();
    };
    form.resize(1200, 800);
    bench::ShowExposed(form);
    // The log is cleared first, so the statements are only this search's.
    dm.clearStatementLog();
    dm.setStatementLogging(true);
    start();
    finish();
    dm.setStatementLogging(false);
    const SqliteDialect dialect;
    QStringList statements;
    for (const QString& sql : dm.statementLog())
        statements << dialect.translate(sql);
    figures.statements = int(statements.size());
    figures.rows = form.GridDataSet.recordCount();

    form.GridDataSet.clearRows();
    const qint64 empty = bench::ResidentBytes();
    start();
    finish();
    figures.heldBytes = double(bench::ResidentBytes() - empty);
    FirstRowPainted painted(form.DBGridEh1->viewport(), form.GridDataSet);
    for (int round = 0; round < Rounds; ++round) {
        // Freed heap goes back to the system before each round, so every round starts from a
        // trimmed heap.
        malloc_trim(0);
        painted.start();
        start();
        // If no row was painted before the search returned, firstRow() gives the time at this
        // point.
        figures.times.firstScreen = std::min(figures.times.firstScreen, painted.firstRow());
        finish();
        figures.times.whole = std::min(figures.times.whole, painted.elapsed());
    }
    // Each round reads every captured statement in turn. The total is compared with the grid's
    // whole time.
    figures.cApi = bench::BestOf(Rounds, [&] {
        for (const QString& sql : statements)
            bench::ReadRows(db, sql);
    });
    // The statements through the ODBC driver alone, keeping nothing: what no reader above it can save.
    bench::DriverReader driver(QStringLiteral("WaterDB"));
    figures.driver = bench::BestOf(Rounds, [&] {
        for (const QString& sql : statements)
            driver.read(sql);
    });
    // The values of the grid's rows: the statement that gave them.
    for (const QString& sql : statements)
        if (bench::ReadRows(db, sql) == figures.rows) {
            figures.rawRowBytes = bench::RawRowBytes(db, sql);
            break;
        }
    form.hide();
    return figures;
}

QString line(const QString& window, const ListFigures& f) {
    // A few rows tell nothing about memory.
    const QString memory =
        f.rows < 1000 ? QStringLiteral("; a few rows")
                      : QStringLiteral("; the list holds %1 MB, %2 bytes a row for %3 bytes of values")
                            .arg(f.heldBytes / 1e6, 0, 'f', 1)
                            .arg(f.heldBytes / f.rows, 0, 'f', 0)
                            .arg(f.rawRowBytes, 0, 'f', 0);
    // The ratio divides the whole time by the C API time, with a limit of 1.3.
    return QStringLiteral(
               "%1, %2 rows: first screen %3 ms (limit 100); every row %4 ms, SQLite C API %5 ms (%6 "
               "statements), ratio %7 (limit 1.3), the ODBC driver alone %8 ms (%9)%10\n")
        .arg(window)
        .arg(f.rows)
        .arg(f.times.firstScreen, 0, 'f', 1)
        .arg(f.times.whole, 0, 'f', 1)
        .arg(f.cApi, 0, 'f', 1)
        .arg(f.statements)
        .arg(f.times.whole / f.cApi, 0, 'f', 2)
        .arg(f.driver, 0, 'f', 1)
        .arg(f.driver / f.cApi, 0, 'f', 2)
        .arg(memory);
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
    // The fill is timed and printed on its own, apart from the list timings.
    fillShop(db);
    out << QStringLiteral(
               "%1 orders, %2 customers, %3 calls and %4 log entries over %5 years written in %6 s\n")
               .arg(Orders)
               .arg(Customers)
               .arg(Calls)
               .arg(LogRows)
               .arg(Years)
               .arg(filling.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::flush;
    SetClock(LastDay);
    TDMWater dm;
    SetDataModule(&dm);
    // This is 2025-12-14, so yearAgo to LastDay covers 365 days inclusive.
    const QDate yearAgo = LastDay.date().addYears(-1).addDays(1);

    {
        TBillSumForm form;
        // The field is chosen and the value cleared, so the search covers every customer.
        form.cmbSelectItem->setCurrentText(QStringLiteral("卡号"));
        form.EdtValue->clear();
        form.DTStartDate->setDate(yearAgo);
        form.DTEndDate->setDate(LastDay.date());
        out << line(QStringLiteral("bill query, every customer over a year"),
                    measure(db, dm, form, [&] { form.BBtnSimpleSrc->click(); }))
            << Qt::flush;
    }
    {
        TCustSumForm form({}, false);
        out << line(QStringLiteral("customer query, every customer"),
                    measure(db, dm, form, [&] { form.BBtnSimpleSrc->click(); }))
            << Qt::flush;
    }
    {
        TCallSumForm form;
        // With the date filter off, the search covers every call.
        form.cbDate->setChecked(false);
        out << line(QStringLiteral("call query, every call"),
                    measure(db, dm, form, [&] { form.BBtnSimpleSrc->click(); }))
            << Qt::flush;
    }
    {
        TServerSumForm form;
        // An empty deliverer and product leave both unfiltered.
        form.cmbSender->setCurrentText(QString());
        form.cmbProductName->setCurrentText(QString());
        form.DTStartDate->setDate(yearAgo);
        form.DTEndDate->setDate(LastDay.date());
        out << line(QStringLiteral("delivery query, every deliverer over a year"),
                    measure(db, dm, form, [&] { form.BBtnSrc->click(); }))
            << Qt::flush;
    }
    {
        TUpdateSumForm form;
        out << line(QStringLiteral("overdue query, deliveries"),
                    measure(db, dm, form, [&] { form.BBtnSrc->click(); }))
            << Qt::flush;
    }
    {
        TSaleSumForm form;
        form.DTStartDate->setDate(yearAgo);
        form.DTEndDate->setDate(LastDay.date());
        out << line(QStringLiteral("sales query over a year"),
                    measure(db, dm, form, [&] { form.BBtnSimpleSrc->click(); }))
            << Qt::flush;
    }
    {
        TSalarySumForm form;
        out << line(QStringLiteral("salary statistics for a month"),
                    measure(db, dm, form, [&] { form.BBtnSimpleSrc->click(); }))
            << Qt::flush;
    }
    {
        TSrcHistoryForm form;
        // Index −1 leaves no product type selected.
        form.cmbProductType->setCurrentIndex(-1);
        form.DTStartDate->setDate(yearAgo);
        form.DTEndDate->setDate(LastDay.date());
        out << line(QStringLiteral("order history over a year"),
                    measure(db, dm, form, [&] { form.BBtnSimpleSrc->click(); }))
            << Qt::flush;
    }
    {
        TSrcLogForm form;
        // Going back the full ten years covers every log entry.
        form.DTStartDate->setDate(LastDay.date().addYears(-Years));
        form.DTEndDate->setDate(LastDay.date());
        out << line(QStringLiteral("log query, ten years"),
                    measure(db, dm, form, [&] { form.BBtnSimpleSrc->click(); }))
            << Qt::flush;
    }
    sqlite3_close(db);
    SetDataModule(nullptr);
    // The clock is handed a null QDateTime after the data module is unregistered.
    SetClock(QDateTime());
    return 0;
}
