/*
 * Tests the batch customer import end to end. Each test builds its own TestDatabase, a workbook
 * (written with WriteXlsx or taken from XlsFixture), a ScriptedMessagesGuard that records and
 * answers message boxes, a TShowInfoForm for the report and a TabCalls counter. It then runs
 * ImportCustomers or ImportCustomerWorkbook and checks four things: the form's "T:"/"F:" report
 * lines, the stored CustInfo and CustProductInfo rows, the messages shown and the tab's two
 * refresh callbacks. Some tests change process-wide settings: the KORVANE_XLSREAD environment
 * variable, the message service, the registered show-info form or the StatementFault strike. Each
 * of these is put back after the import call.
 */
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "customers/batchimport/importcustomers.h"
#include "customers/tcustform.h"
#include "customers/tshowinfoform.h"
#include "data/serversetup.h"
#include "data/statementfault.h"
#include "messages.h"
#include "scriptedmessages.h"
#include "serversessions.h"
#include "sheetfixture.h"
#include "testdatabase.h"
#include "ui/export/gridworkbook.h"
#include "ui/grid/displayconventions.h"
#include "whenshown.h"

namespace {

// The thirteen CustInfo columns, in the order of sheet columns A to M. The expected strings from
// customers() depend on this order.
const char* const CustomerColumns =
    "CustID, CustName, Region, CustType, CustAddr, ContactTel, ContactName, OtherTels, SettleMode, IsVIP, "
    "DeliverFreq, WashFreq, Memo";

// A stand-in for the customer tab: counts the two calls the import makes at its end.
struct TabCalls {
    // Times the first callback of the refresh pair ran. The tests expect one call after every
    // import that got past the file dialog.
    int reloads = 0;
    // Times the second callback ran.
    int counts = 0;
    // The lambdas capture this, so the TabCalls object must outlive the import that holds the
    // returned pair.
    CustomerTabRefresh refresh() {
        return {[this] { ++reloads; }, [this] { ++counts; }};
    }
};

// Receives posted messages, as the main window receives a call.
class CallReceiver : public QObject, public MessageReceiver {
public:
    std::function<void()> onCall;
    // Only WM_NEWCALL reaches onCall. Every message is answered with 1.
    qintptr receiveMessage(int msg, qintptr, qintptr) override {
        if (msg == WM_NEWCALL)
            onCall();
        return 1;
    }
};

// Flattens a query into one string per record, with cells joined by '|'. Whole tables can then be
// compared in one QCOMPARE. Each cell is rendered with DataSet::valueText for its field kind, so
// an empty or null value shows as nothing between two bars.
QStringList rowsOf(TestDatabase& db, const QString& sql) {
    DataSet rows;
    db.dm().OpenQuery(rows, sql);
    QStringList list;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.fieldCount(); ++c)
            cells << DataSet::valueText(rows.value(r, c), rows.field(c).kind);
        list << cells.join('|');
    }
    return list;
}

// Ordering by CustID keeps the comparison independent of the order the import stored the rows in.
QStringList customers(TestDatabase& db) {
    return rowsOf(db, QStringLiteral("Select %1 from CustInfo order by CustID").arg(CustomerColumns));
}

// Every imported customer gets one price line, so this list shows which rows were stored whole.
QStringList priceLines(TestDatabase& db) {
    return rowsOf(
        db, "Select CustID, ProductType, ProductName, Price, Memo from CustProductInfo order by CustID");
}

}  // namespace

// Each slot is one import scenario. Sheet row 1 is the heading, so the first data row is reported
// as row 2.
class TestImportCustomers : public QObject {
    Q_OBJECT
private slots:
    // HeaderRow(12.0) limits the import to rows 2 to 13, so the C99 row at row 14 is never read.
    // The row-by-row results are checked below: " A02" is trimmed to A02; the unknown region
    // stores an empty Region; text numbers such as " 3 " are accepted; "TRUE" stores -1; "maybe",
    // "weekly", a fifteen-character number and a price of "abc" each fail their row. A01 repeated
    // in row 6 counts as already existing.
    void xlsxRowsAreReportedAndStoredWhole() {
        TestDatabase db;
        db.dm().ExecSql("Insert into CustInfo(CustID, CustName) Values('EXIST','老客户')");
        QTemporaryDir dir;
        const QString path = dir.filePath("customers.xlsx");
        WriteXlsx(path, {HeaderRow(12.0),
                         {QString("A01"), QString("张三水站"), QString("城东"), QString("单位"),
                          QString("北京路1号"), 13800138000.0, QString("李四"), QString("010-1;139"),
                          QString("现金"), true, 7.0, 30.0, QString("备注"), QString("纯净水"), 12.5},
                         {QString(" A02"), QString("O'Brien"), QString("火星"), QString("家庭"), QVariant(),
                          QString("139"), QVariant(), QVariant(), QVariant(), 0.0},
                         {QString("   "), QString("无编号")},
                         {QString("EXIST"), QString("已有")},
                         {QString("A01"), QString("重复")},
                         {QString("B01"), QString("坏标记"), QVariant(), QVariant(), QVariant(), QVariant(),
                          QVariant(), QVariant(), QVariant(), QString("maybe")},
                         {QString("B02"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                          QVariant(), QVariant(), QVariant(), QVariant(), QString("weekly")},
                         {QString("B03"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                          QVariant(), QVariant(), QVariant(), QVariant(), QString("14"), QString(" 3 ")},
                         {QString("B04567890123456"), QString("编号十五位")},
                         {QString("B05"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                          QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                          QString("桶"), QString("abc")},
                         {QString("B06"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                          QVariant(), QVariant(), QVariant(), QString("TRUE")},
                         {},
                         {QString("C99"), QString("计数之外")}});
        ScriptedMessagesGuard messages;
        messages->fileAnswers.push_back(path);
        TShowInfoForm form;
        TabCalls tab;
        db.dm().setStatementLogging(true);
        ImportCustomers(db.dm(), form, tab.refresh(), nullptr);

        // The file dialog offers both Excel formats in a single filter.
        QCOMPARE(messages->fileFilters, QStringList{"Excel File (*.xls *.xlsx)"});
        // A successful run shows no message box text at all.
        QVERIFY(messages->texts().join("").isEmpty());
        QCOMPARE(form.windowTitle(), QString("批量登记客户信息"));
        QCOMPARE(form.Lines(),
                 QStringList({"T:第2行增加成功", "T:第3行增加成功", "F:第4行客户编号为空!",
                              "F:第5行客户编号已经存在!", "F:第6行客户编号已经存在!", "F:第7行增加失败",
                              "F:第8行增加失败", "T:第9行增加成功", "F:第10行增加失败", "F:第11行增加失败",
                              "T:第12行增加成功", "F:第13行客户编号为空!"}));
        // In the A01 row, the dictionary text for region, type and settle mode is stored as codes
        // ('01', '02', '1'), and true is stored as -1. ContactTel 13800138000.0 is stored as
        // "13800138000", without a decimal part.
        QCOMPARE(customers(db),
                 QStringList({"A01|张三水站|01|02|北京路1号|13800138000|李四|010-1;139|1|-1|7|30|备注",
                              "A02|O'Brien||01||139||||0|0|0|", "B03|||||||||0|14|3|", "B06|||||||||-1|0|0|",
                              "EXIST|老客户||||||||0|0|0|"}));
        // A customer with no product name or price still gets a line with ProductType '1', an
        // empty name and price 0.
        QCOMPARE(priceLines(db), QStringList({"A01|1|纯净水|12.5|", "A02|1||0|", "B03|1||0|", "B06|1||0|"}));
        // Text values are quoted, while IsVIP, DeliverFreq and WashFreq are written as bare
        // numbers.
        QVERIFY(db.dm().statementLog().contains(
            "Insert into CustInfo(CustID , CustName, Region, CustType, CustAddr, ContactTel, ContactName, "
            "OtherTels, SettleMode, IsVIP, DeliverFreq, WashFreq, Memo)Values('A01','张三水站','01','02',"
            "'北京路1号','13800138000','李四','010-1;139','1',-1,7,30,'备注')"));
        QVERIFY(db.dm().statementLog().contains("Insert into CustProductInfo Values('A02','1','',0,'')"));
        // Each refresh callback runs exactly once, after all rows are done.
        QCOMPARE(tab.reloads, 1);
        QCOMPARE(tab.counts, 1);
        // After the import the report can be closed, its cancel button works again and the
        // progress bar is hidden.
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(form.findChild<QPushButton*>("BBtnCancel")->isEnabled());
        QVERIFY(!form.findChild<QProgressBar*>("ProgressBar1")->isVisible());
    }

    // The fixture is a legacy .xls workbook read through the external reader. The expected lines
    // and rows come from its first sheet.
    void xlsWorkbookImportsItsFirstSheet() {
        TestDatabase db;
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(XlsFixture(), db.dm(), form, tab.refresh(), nullptr);
        QCOMPARE(form.Lines(),
                 QStringList({"T:第2行增加成功", "T:第3行增加成功", "F:第4行客户编号已经存在!",
                              "F:第5行客户编号为空!", "F:第6行增加失败", "F:第7行客户编号为空!"}));
        QCOMPARE(customers(db),
                 QStringList({"X01|O'Brien水站|01|02|北京路1号|13800138000|张三|010-1234;139|1|-1|7|30|备注",
                              "X02|李四||01||13900000000|||4|0|0|0|"}));
        QCOMPARE(priceLines(db), QStringList({"X01|1|纯净水|12.5|", "X02|1||0|"}));
    }

    // The operator cancels while the reader program still works: nothing is imported and nothing more
    // is said. The progress window takes the click while the operator's window is disabled.
    void cancellingTheReadingImportsNothing() {
        // The reader script sleeps for 600 seconds. Reading therefore never ends unless the cancel
        // button stops it.
        TestDatabase db;
        QTemporaryDir dir;
        const QString reader = dir.filePath("reader.sh");
        QFile script(reader);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec sleep 600\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        const QByteArray realReader = qgetenv("KORVANE_XLSREAD");
        qputenv("KORVANE_XLSREAD", reader.toLocal8Bit());
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        QWidget window;
        window.show();
        QString cancelCaption;
        bool windowBlocked = false;
        // Runs when the progress dialog appears during the import. It records the cancel caption
        // and whether the operator's window is disabled while cancel stays clickable, then clicks
        // cancel.
        WhenShown<QProgressDialog>([&](QProgressDialog& progress) {
            auto* cancel = progress.findChild<QPushButton*>();
            cancelCaption = cancel->text();
            windowBlocked = !window.isEnabled() && cancel->isEnabled();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        ImportCustomerWorkbook(XlsFixture(), db.dm(), form, tab.refresh(), &window);
        qputenv("KORVANE_XLSREAD", realReader);
        QCOMPARE(cancelCaption, QString("取消"));
        QVERIFY(windowBlocked);
        // The window is enabled again once the cancelled import returns.
        QVERIFY(window.isEnabled());
        QCOMPARE(customers(db), QStringList());
        QVERIFY(messages->shown.empty());
        QVERIFY(!form.isVisible());
        // Even a cancelled read still refreshes the tab once. No customer is stored, no message
        // appears and the report form stays hidden.
        QCOMPARE(tab.reloads, 1);
    }

    // The refusal hits the second statement of row 2, the price line, after its CustInfo insert.
    void aRowWhoseSecondInsertFailsStoresNothing() {
        TestDatabase db;
        // Only a price line whose product name is '拒收' is refused. Row 3 has no product name and
        // passes.
        db.failOn("INSERT", "CustProductInfo", "refused", "NEW.ProductName = '拒收'");
        QTemporaryDir dir;
        const QString path = dir.filePath("refused.xlsx");
        // Fifteen cells: index 0 is the customer number and index 13 the product name (column N).
        SheetRow refused(15);
        refused[0] = QString("R01");
        refused[13] = QString("拒收");
        WriteXlsx(path, {HeaderRow(2.0), refused, {QString("R02")}});
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        QCOMPARE(form.Lines(), QStringList({"F:第2行增加失败", "T:第3行增加成功"}));
        // R01 is missing from CustInfo too, so the customer insert of the failed row was undone
        // along with its price line.
        QCOMPARE(db.sortedColumn("Select CustID from CustInfo"), QStringList{"R02"});
        QCOMPARE(db.sortedColumn("Select CustID from CustProductInfo"), QStringList{"R02"});

        // A second run adds the refused row whole once the refusal is gone.
        db.failNoMore();
        // The same form is reused. The lines compared next hold only this second run, so each
        // import starts a fresh report.
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        // R02 is already stored from the first run, so it is now reported as existing.
        QCOMPARE(form.Lines(), QStringList({"T:第2行增加成功", "F:第3行客户编号已经存在!"}));
        QCOMPARE(priceLines(db), QStringList({"R01|1|拒收|0|", "R02|1||0|"}));
    }

    // A number the database refuses even to compare (a NUL from "_x0000_") fails its own row only.
    void aRowWhoseNumberCannotBeLookedUpFailsAlone() {
        TestDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath("nul.xlsx");
        // The middle number contains an "_x0000_" escape. It fails on its own row, between two
        // rows that succeed.
        WriteXlsx(path, {HeaderRow(3.0), {QString("R01")}, {QString("R_x0000_2")}, {QString("R03")}});
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        QCOMPARE(form.Lines(), QStringList({"T:第2行增加成功", "F:第3行增加失败", "T:第4行增加成功"}));
        QCOMPARE(db.sortedColumn("Select CustID from CustInfo"), QStringList({"R01", "R03"}));
        // A failure confined to one row shows no message box. It appears only as an "F:" line.
        QVERIFY(messages->shown.empty());
    }

    // Another counter's writes in the way, or the connection lost, before the batch was committed: the
    // batch runs again whole, and every row is stored and reported once.
    void aBatchMetByAConflictOrALostConnectionRunsAgainWhole_data() {
        QTest::addColumn<QString>("strike");
        QTest::newRow("serialization failure") << "RAISE EXCEPTION 'in the way' USING ERRCODE = '40001'";
        QTest::newRow("deadlock") << "RAISE EXCEPTION 'in the way' USING ERRCODE = '40P01'";
        QTest::newRow("connection lost") << "PERFORM pg_terminate_backend(pg_backend_pid())";
    }
    void aBatchMetByAConflictOrALostConnectionRunsAgainWhole() {
        // Server conflicts and connection loss need the server database, so the embedded engine
        // skips this test.
        if (!TestDatabase::onServer())
            QSKIP("the server's conflicts and connections");
        QFETCH(QString, strike);
        TestDatabase db;
        QString error;
        // The sequence makes the strike happen only the first time R03 is inserted, because
        // nextval returns 1 only once. The repeated batch therefore gets through.
        QVERIFY2(
            databasesetup::RunOnServer(
                TestDatabase::serverConnection(),
                {"DROP SEQUENCE IF EXISTS strikes", "CREATE SEQUENCE strikes",
                 "CREATE OR REPLACE FUNCTION strike_once() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                 "IF NEW.CustID = 'R03' AND nextval('strikes') = 1 THEN " +
                     strike + "; END IF; RETURN NEW; END $f$",
                 "CREATE TRIGGER strike_once BEFORE INSERT ON CustInfo FOR EACH ROW EXECUTE FUNCTION "
                 "strike_once()"},
                &error),
            qPrintable(error));
        QTemporaryDir dir;
        const QString path = dir.filePath("again.xlsx");
        WriteXlsx(path,
                  {HeaderRow(4.0), {QString("R01")}, {QString("R02")}, {QString("R03")}, {QString("R04")}});
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        // The trigger and its function are dropped so the next data row or test starts clean. The
        // sequence is dropped and created afresh at the start of each run.
        databasesetup::RunOnServer(TestDatabase::serverConnection(),
                                   {"DROP TRIGGER strike_once ON CustInfo", "DROP FUNCTION strike_once()"},
                                   &error);
        // Each row appears once, in order, even though R01 and R02 went through the first,
        // abandoned attempt.
        QCOMPARE(form.Lines(),
                 QStringList({"T:第2行增加成功", "T:第3行增加成功", "T:第4行增加成功", "T:第5行增加成功"}));
        QCOMPARE(db.sortedColumn("Select CustID from CustInfo"), QStringList({"R01", "R02", "R03", "R04"}));
        QVERIFY2(messages->shown.empty(), qPrintable(messages->texts().join('/')));
    }

    // The server goes away in the second batch and stays away: the import stops there, the first batch
    // stays stored, and the operator is told from which row on nothing was saved.
    void aServerThatStaysAwayStopsTheImportWithTheStoredRowsSaid() {
        // Connection control through serversessions needs the server database.
        if (!TestDatabase::onServer())
            QSKIP("the server's connection");
        TestDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath("away.xlsx");
        // 700 rows are more than the 500 the first batch can hold, so a second batch is needed.
        const int rows = 700;
        QVector<SheetRow> sheet{HeaderRow(double(rows))};
        for (int i = 1; i <= rows; ++i)
            sheet.append({QString("A%1").arg(i, 4, 10, QChar('0'))});
        WriteXlsx(path, sheet);
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        // Every row runs five statements; the first batch holds 500 rows, or what 500 ms took.
        StatementFault::setStrike([] {
            // New connections are refused before the session ends, so a retry cannot reconnect and
            // the import must stop.
            serversessions::AllowConnections(false);
            serversessions::EndCurrentSession();
        });
        // Five statements a row times 600 rows. By the note above, this puts the strike past a
        // first batch of 500 rows.
        StatementFault::arm(5 * 600);
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        // The strike is cleared and connections are allowed again before checking, so the count
        // queries below can connect.
        StatementFault::setStrike({});
        QVERIFY(StatementFault::struck());
        serversessions::AllowConnections(true);
        const int stored = db.count("CustInfo");
        // Some rows, but not all, were stored: the first batch stayed and the lost one did not.
        QVERIFY2(stored > 0 && stored < rows, qPrintable(QString::number(stored)));
        QCOMPARE(messages->shown.size(), size_t(1));
        const QString said = messages->shown[0].text;
        // Stored rows occupy sheet rows 2 to stored+1, so the first unsaved row is stored+2. For
        // example, 500 stored rows give row 502.
        QVERIFY2(
            said.startsWith(QStringLiteral("导入在第%1行停止：第%1行之前的客户已经保存，从第%1行起没有保存")
                                .arg(stored + 2)),
            qPrintable(said));
        // Only rows that really stayed stored are reported as added.
        QCOMPARE(form.Lines().filter(QStringLiteral("增加成功")).size(), stored);
    }

    // A failure that takes the whole transaction with it stops the import: the rows of the batch were
    // not stored, so none of them is reported as added.
    void aFailedBatchReportsNoRowAsAdded() {
        // RAISE(ROLLBACK) is the embedded engine's trigger syntax for ending the whole
        // transaction.
        if (TestDatabase::onServer())
            QSKIP(
                "the failure that ends a transaction mid-row is the embedded engine's RAISE(ROLLBACK); on "
                "the server a refused statement is undone by its row's savepoint");
        TestDatabase db;
        // Inserting LOSE rolls back the whole open transaction, including L01, which was inserted
        // earlier in the same batch.
        db.dm().ExecSql(
            "CREATE TRIGGER lose BEFORE INSERT ON CustInfo WHEN NEW.CustID = 'LOSE' "
            "BEGIN SELECT RAISE(ROLLBACK, 'lost'); END");
        QTemporaryDir dir;
        const QString path = dir.filePath("lost.xlsx");
        WriteXlsx(path, {HeaderRow(5.0),
                         {QString("L01")},
                         {QString("   ")},
                         {QString("LOSE")},
                         {QString("L04")},
                         {QString("L05")}});
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        // L01 was already inserted but is reported as failed, because the rollback took it too.
        // The import stops at row 4, so L04 and L05 are never reported.
        QCOMPARE(form.Lines(), QStringList({"F:第2行增加失败", "F:第3行客户编号为空!", "F:第4行增加失败"}));
        QCOMPARE(int(messages->shown.size()), 1);
        QCOMPARE(messages->shown[0].kind, QString("error"));
        QCOMPARE(db.count("CustInfo"), 0);
        QCOMPARE(db.count("CustProductInfo"), 0);
        // No transaction is left open after the failure.
        QVERIFY(!db.dm().InTransaction());
        QCOMPARE(tab.reloads, 1);
    }

    // Empty or zero counts give an info message. Text or a fraction gives an error. All five cases
    // show the same text.
    void aWorkbookWithoutRowCountIsRefused_data() {
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QString>("kind");
        QTest::newRow("blank") << QVariant() << "info";
        QTest::newRow("zero") << QVariant(0.0) << "info";
        // Text with spaces around the zero counts as zero.
        QTest::newRow("zero as text") << QVariant(QString(" 0 ")) << "info";
        QTest::newRow("text") << QVariant(QString("三")) << "error";
        QTest::newRow("fraction") << QVariant(2.5) << "error";
    }
    void aWorkbookWithoutRowCountIsRefused() {
        QFETCH(QVariant, count);
        QFETCH(QString, kind);
        TestDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath("nocount.xlsx");
        WriteXlsx(path, {HeaderRow(count), {QString("A01")}});
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        QCOMPARE(int(messages->shown.size()), 1);
        QCOMPARE(messages->shown[0].kind, kind);
        // The message names the path with native separators and points to row 1, column 16 (P),
        // where the count belongs.
        QCOMPARE(messages->shown[0].text,
                 QDir::toNativeSeparators(path) + "文件第一行第16列需要设置客户信息数量!");
        QVERIFY(!form.isVisible());
        // The refused workbook stores nothing, yet both refresh callbacks still run once.
        QCOMPARE(db.count("CustInfo"), 0);
        QCOMPARE(tab.reloads, 1);
        QCOMPARE(tab.counts, 1);
    }

    void anUnreadableWorkbookIsNamedWithItsReason() {
        TestDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath("customers.xls");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has the .xls name but holds plain text. The error names the path and says the
        // content is not an Excel workbook.
        file.write("not a workbook");
        file.close();
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        QCOMPARE(int(messages->shown.size()), 1);
        QCOMPARE(messages->shown[0].kind, QString("error"));
        QCOMPARE(messages->shown[0].text,
                 "无法读取文件" + QDir::toNativeSeparators(path) + "：不是Excel工作簿(.xls或.xlsx)");
        QVERIFY(!form.isVisible());
        QCOMPARE(tab.reloads, 1);
    }

    void aMissingDictionaryIsReportedOnceTheWindowTakesInputAgain() {
        // Notes whether the operator's window could take the answer when the message appeared.
        struct WindowWatchingMessages : ScriptedMessages {
            QWidget* window = nullptr;
            QVector<bool> enabledWhenShown;
            // Records whether the window is enabled at the moment each information message
            // appears, then passes the call on.
            void information(const QString& title, const QString& text) override {
                enabledWhenShown << window->isEnabled();
                ScriptedMessages::information(title, text);
            }
        };
        TestDatabase db(false);
        QTemporaryDir dir;
        const QString path = dir.filePath("nodict.xlsx");
        // D01 has a region text that needs the dictionary to become a code.
        WriteXlsx(path, {HeaderRow(2.0), {QString("D01"), QVariant(), QString("城东")}, {QString("D02")}});
        QWidget mainWindow;
        auto owned = std::make_unique<WindowWatchingMessages>();
        WindowWatchingMessages* messages = owned.get();
        messages->window = &mainWindow;
        std::unique_ptr<MessageService> previous = SetMessageService(std::move(owned));
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), &mainWindow);
        // The missing dictionary is reported once, although one row needs a region lookup.
        QCOMPARE(messages->texts(), QStringList{"应用程序目录下缺少DictParam.ini文件"});
        // The message is shown only after the import has enabled the operator's window again.
        QCOMPARE(messages->enabledWhenShown, QVector<bool>{true});
        SetMessageService(std::move(previous));
        QCOMPARE(form.Lines(), QStringList({"T:第2行增加成功", "T:第3行增加成功"}));
        // Without the dictionary, the region text is dropped and the row is still added.
        QCOMPARE(db.scalar("Select Region from CustInfo where CustID = 'D01'"), QString());
    }

    void theCustomerTabsButtonRunsTheImport() {
        TestDatabase db;
        ScriptedMessagesGuard messages;
        TShowInfoForm report;
        // The tab's button finds the report form through this global, and the scope guard clears
        // it even when a check fails.
        SetShowInfoForm(&report);
        const auto unset = qScopeGuard([] { SetShowInfoForm(nullptr); });
        QTemporaryDir dir;
        const QString path = dir.filePath("customers.xlsx");
        WriteXlsx(path, {HeaderRow(1), SheetRow{QString("B01"), QString("王府井店")}});
        // The scripted file dialog returns this workbook to the import started by the button.
        messages->fileAnswers = {path};
        TCustForm tab;
        tab.InitCustomerTab();
        QVERIFY(tab.BBtnBatch->isEnabled());
        tab.BBtnBatch->click();
        QCOMPARE(db.scalar("Select CustName from CustInfo where CustID = 'B01'"), QString("王府井店"));
        // The one line in the report is the one row added.
        QCOMPARE(report.ListBox1->count(), 1);
        // The tab lists the new customer.
        QCOMPARE(tab.GridDataSet.recordCount(), 1);
    }

    // No file answer is scripted, so the file dialog returns nothing and the import stops before
    // any work.
    void cancellingTheDialogDoesNothing() {
        TestDatabase db;
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomers(db.dm(), form, tab.refresh(), nullptr);
        QCOMPARE(int(messages->shown.size()), 1);
        QCOMPARE(messages->shown[0].kind, QString("open"));
        QVERIFY(!form.isVisible());
        // Stopping at the dialog skips the tab refresh, unlike every other path that returns
        // early.
        QCOMPARE(tab.reloads, 0);
    }

    void theWindowTakesNoInputAndCallsWaitWhileTheReportRepaints() {
        TestDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath("many.xlsx");
        QVector<SheetRow> rows{HeaderRow(5.0)};
        for (int i = 1; i <= 5; ++i)
            rows << SheetRow{QString("M%1").arg(i)};
        WriteXlsx(path, rows);

        QWidget mainWindow;
        // The button is a child of the window, so disabling the window also disables it.
        auto* button = new QPushButton("BBtnBatch", &mainWindow);
        int clicks = 0;
        connect(button, &QPushButton::clicked, &mainWindow, [&] { ++clicks; });
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        CallReceiver receiver;
        int linesWhenCalled = -1;
        receiver.onCall = [&] { linesWhenCalled = form.Lines().size(); };
        bool enabledDuring = true;
        int progressValue = -1, progressMaximum = -1;
        bool progressShown = false;
        // Runs inside the import, at its first repaint.
        QTimer::singleShot(0, &mainWindow, [&] {
            enabledDuring = mainWindow.isEnabled();
            QTest::mouseClick(button, Qt::LeftButton);
            // The posted call must wait until the import returns. At that point the report holds
            // all five lines.
            postMessage(&receiver, WM_NEWCALL, 1);
            const auto* bar = form.findChild<QProgressBar*>("ProgressBar1");
            progressShown = bar->isVisible();
            progressValue = bar->value();
            progressMaximum = bar->maximum();
        });
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), &mainWindow);

        QVERIFY(!enabledDuring);
        QVERIFY(progressShown);
        // The rows go in one batch: the bar stands at its last row when its lines appear.
        QCOMPARE(progressValue, 5);
        QCOMPARE(progressMaximum, 5);
        // The call had not been handled when the import returned.
        QCOMPARE(linesWhenCalled, -1);
        QVERIFY(mainWindow.isEnabled());
        // The event loop spun by QTRY_COMPARE delivers the waiting call, which now sees five
        // lines.
        QTRY_COMPARE(linesWhenCalled, 5);
        // The click made during the import was dropped, not queued. A click made afterwards
        // registers.
        QCOMPARE(clicks, 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    void ourOwnExportImportsBackIntoAnEmptyDatabase() {
        QTemporaryDir dir;
        const QString path = dir.filePath("export.xlsx");
        // The export and the re-import are compared through the same select, joined on CustID and
        // ordered by it.
        const QString select = QStringLiteral(
            "Select CustInfo.CustID, CustName, Region, CustType, CustAddr, ContactTel, "
            "ContactName, OtherTels, SettleMode, IsVIP, DeliverFreq, WashFreq, CustInfo.Memo, "
            "ProductName, Price from CustInfo, CustProductInfo "
            "where CustInfo.CustID = CustProductInfo.CustID order by CustInfo.CustID");
        QStringList exported;
        {
            TestDatabase db;
            for (const char* sql :
                 {"Insert into CustInfo(CustID, CustName, Region, CustType, CustAddr, ContactTel, "
                  "ContactName, "
                  "OtherTels, SettleMode, IsVIP, DeliverFreq, WashFreq, Memo) "
                  "Values('00123','王''s水站','03','11',"
                  "'南路 5 号','13800138000','王五','021-1;022-2','4',-1,7,0,'月底结')",
                  "Insert into CustInfo(CustID, CustName, Region, CustType, IsVIP, DeliverFreq, WashFreq) "
                  "Values('K2','单位甲','05','02',0,3.5,30)",
                  "Insert into CustProductInfo Values('00123','1','纯净水',12.5,'')",
                  "Insert into CustProductInfo Values('K2','1','',0,'')"})
                db.dm().ExecSql(QString::fromUtf8(sql));
            DataSet rows;
            db.dm().OpenQuery(rows, select);
            exported = rowsOf(db, select);
            // The grid's display rules, and the row count as the heading of column P.
            QVector<Field> fields = rows.fields();
            // The extra RowCount field's label becomes the heading of column P, holding the record
            // count (2 here).
            fields << Field("RowCount");
            fields.last().displayLabel = QString::number(rows.recordCount());
            DataSet sheet(fields);
            QVector<int> all;
            for (int r = 0; r < rows.recordCount(); ++r)
                all << r;
            sheet.copyRows(rows, all);
            // The dictionary, yes/no and money display rules write names and formatted text
            // instead of raw codes. The import must turn them back into the stored values.
            SetDictDisplay(sheet, "Region", "区域信息");
            SetDictDisplay(sheet, "CustType", "客户类型");
            SetDictDisplay(sheet, "SettleMode", "结算方式");
            SetYesNoDisplay(sheet, "IsVIP");
            SetMoneyDisplay(sheet, "Price");
            QVERIFY(WriteGridWorkbook(sheet, path));
        }
        TestDatabase db;
        ScriptedMessagesGuard messages;
        TShowInfoForm form;
        TabCalls tab;
        ImportCustomerWorkbook(path, db.dm(), form, tab.refresh(), nullptr);
        QCOMPARE(form.Lines(), QStringList({"T:第2行增加成功", "T:第3行增加成功"}));
        // Both customers come back with the same codes, numbers and price lines they were exported
        // with.
        QCOMPARE(rowsOf(db, select), exported);
    }
};

// QTEST_MAIN creates the application object, which the widgets and dialogs in these tests need.
QTEST_MAIN(TestImportCustomers)
#include "tst_importcustomers.moc"
