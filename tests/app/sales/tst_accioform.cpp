/*
 * Tests the cost ledger window TAccIOForm against a fresh test database per case. It covers what
 * opening lists, adding, changing and soft-deleting rows, cancelling, an empty list, refused or
 * failed saves and the spreadsheet export. Each test fills CostInfo through addRows and scripts
 * the message boxes with ScriptedMessagesGuard. It drives controls by object name through click,
 * TypeText and control, then checks the form state together with the stored rows or the logged
 * SQL.
 */
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "appstate.h"
#include "clock.h"
#include "formcontrols.h"
#include "ledgerrows.h"
#include "sales/taccioform.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/export/exporttoexcel.h"

namespace {

// The control is looked up by object name; the helper only reports whether it takes input.
bool enabled(QWidget& form, const char* name) {
    return control<QWidget>(form, name)->isEnabled();
}

// The four rows get CostIDs 1 to 4 in insert order. Row 1 has money source "1" and row 4 is
// invalid, so opening the form lists only rows 2 and 3.
void addRows(TestDatabase& db) {
    AddLedgerRow(db, "2026-12-01 08:00:00", "1", "I", 37.5, 0, "1");
    AddLedgerRow(db, "2026-12-02 09:00:00", "房租费", "O", 1000, 800);
    AddLedgerRow(db, "2026-12-03 10:00:00", "水款", "I", 200, 200);
    AddLedgerRow(db, "2026-12-04 11:00:00", "油费", "O", 60, 60, "2", false);
}

// An empty memo shows as two adjacent '|' in the joined text.
QString row(TestDatabase& db, const QString& costId) {
    return db.row(
        "Select CostDate, CostName, CostType, CostAmt, RealAmt, Memo, AgentName, MoneySrc, IsValid "
        "from CostInfo where CostID = " +
            costId,
        "|");
}

// type is an index into cmbAccType; as the saved rows show, 1 stores 'O' and 0 stores 'I'.
void fillEntry(TAccIOForm& form, const QString& name, int type, const QString& amount) {
    TypeText(control<QComboBox>(form, "cmbAccName")->lineEdit(), name);
    control<QComboBox>(form, "cmbAccType")->setCurrentIndex(type);
    TypeText(control<QWidget>(form, "ceAccAmt"), amount);
}

class LedgerTest : public QObject {
protected:
    void prepare() {
        // The time of day in a saved CostDate comes from this clock, not from the date field.
        App() = AppState();
        App().CurUserName = QStringLiteral("admin");
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }
};

}  // namespace

class TestAccIOForm : public LedgerTest {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function, so each one starts from the same state.
    void init() { prepare(); }

    void openingListsTheValidTypedRows() {
        TestDatabase db;
        addRows(db);
        ScriptedMessagesGuard msgs;
        TAccIOForm form;
        QCOMPARE(form.windowTitle(), QString("费用信息"));
        QCOMPARE(form.GridDataSet.recordCount(), 2);
        QStringList titles;
        auto* grid = form.DBGridEh1->model();
        for (int column = 0; column < grid->columnCount(); ++column)
            titles << grid->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"费用编号", "日期", "费用名称", "费用类型", "应收付金额", "实收付金额",
                                      "备注", "经办人"}));
        // Type codes are shown as text. Row 2 ('O') lists first and row 3 ('I') second, and the
        // actual amount shows in currency format.
        QCOMPARE(grid->index(0, 3).data().toString(), QString("支出"));
        QCOMPARE(grid->index(1, 3).data().toString(), QString("收入"));
        QCOMPARE(grid->index(0, 5).data().toString(), QString("￥800.00"));
        // The first row shows in the locked fields.
        QCOMPARE(control<QComboBox>(form, "cmbAccName")->currentText(), QString("房租费"));
        QCOMPARE(control<QComboBox>(form, "cmbAccType")->currentText(), QString("支出"));
        QCOMPARE(control<QDoubleSpinBox>(form, "ceAccAmt")->value(), 1000.0);
        QCOMPARE(control<QDoubleSpinBox>(form, "ceRealAmt")->value(), 800.0);
        QCOMPARE(control<QDateTimeEdit>(form, "DTAccDate")->date(), QDate(2026, 12, 2));
        // While browsing, every entry field is locked and only the list buttons respond.
        for (const char* name : {"cmbAccName", "cmbAccType", "DTAccDate", "ceAccAmt", "ceRealAmt", "EdtMemo"})
            QVERIFY2(!enabled(form, name), name);
        for (const char* name : {"BBtnAdd", "BBtnModify", "BBtnDel", "BBtnToExcel"})
            QVERIFY2(enabled(form, name), name);
        QVERIFY(!enabled(form, "BBtnSave") && !enabled(form, "BBtnCancel"));
        QCOMPARE(msgs->texts(), QStringList());
    }

    void addChangeAndSoftDelete() {
        TestDatabase db;
        addRows(db);
        ScriptedMessagesGuard msgs;
        TAccIOForm form;
        form.show();
        // Logging is switched on once and never cleared, so later checks filter the log for the
        // statement kind they need.
        db.dm().setStatementLogging(true);

        click(form, "BBtnAdd");
        QCOMPARE(form.EditMode, short(TDataBaseForm::Adding));
        QCOMPARE(control<QComboBox>(form, "cmbAccName")->currentText(), QString());
        QCOMPARE(control<QComboBox>(form, "cmbAccType")->currentIndex(), -1);
        QCOMPARE(control<QDoubleSpinBox>(form, "ceAccAmt")->value(), 0.0);
        for (const char* name : {"BBtnAdd", "BBtnModify", "BBtnDel", "BBtnToExcel"})
            QVERIFY2(!enabled(form, name), name);
        QVERIFY(enabled(form, "BBtnSave") && enabled(form, "BBtnCancel") && enabled(form, "ceAccAmt"));

        // The first save has neither name nor type, the second a name but no type; each gives its
        // own message and nothing is saved.
        click(form, "BBtnSave");
        TypeText(control<QComboBox>(form, "cmbAccName")->lineEdit(), " 车费 ");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList({"请输入项目名称!", "请输入费用类型!"}));

        // Surrounding spaces in the name are trimmed, as the stored '车费' shows.
        fillEntry(form, " 车费 ", 1, "45.5");
        // The actual amount follows the amount until it is typed itself.
        QCOMPARE(control<QDoubleSpinBox>(form, "ceRealAmt")->value(), 45.5);
        TypeText(control<QWidget>(form, "ceRealAmt"), "40");
        TypeText(control<QWidget>(form, "EdtMemo"), "O'Neil");
        control<QDateTimeEdit>(form, "DTAccDate")->setDate(QDate(2026, 12, 10));
        click(form, "BBtnSave");
        // The date comes from DTAccDate and the time from the clock. The memo's quote is doubled,
        // AgentName is the logged-on user, MoneySrc is '2' and IsValid -1 marks a valid row.
        QCOMPARE(db.dm().statementLog().filter("Insert"),
                 QStringList{
                     "Insert into CostInfo (CostDate, CostName, CostType, CostAmt, RealAmt, Memo, AgentName, "
                     "MoneySrc, IsValid) Values( '2026-12-10 09:30:00','车费','O',45.5,40,'O''Neil','admin',"
                     "'2',-1)"});
        QCOMPARE(row(db, "5"), QString("2026-12-10 09:30:00|车费|O|45.5|40|O'Neil|admin|2|-1"));
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        // The new row gets CostID 5, after the four from addRows, and becomes the current row.
        QCOMPARE(form.GridDataSet.recordCount(), 3);
        QCOMPARE(form.GridDataSet.text(form.CurrentRow(), "CostID"), QString("5"));
        // Still only the two earlier messages, so a good save shows none.
        QCOMPARE(msgs->texts().size(), 2);

        click(form, "BBtnModify");
        QCOMPARE(form.EditMode, short(TDataBaseForm::Modifying));
        // A click on another row while changing neither shows it nor becomes the row changed.
        const QModelIndex first = form.DBGridEh1->model()->index(0, 0);
        QTest::mouseClick(form.DBGridEh1->viewport(), Qt::LeftButton, {},
                          form.DBGridEh1->visualRect(first).center());
        // The fields still show the row being changed, not the row clicked.
        QCOMPARE(control<QComboBox>(form, "cmbAccName")->currentText(), QString("车费"));
        TypeText(control<QWidget>(form, "ceAccAmt"), "50");
        // The update below shows RealAmt following the amount to 50, because the actual amount was
        // not typed during this change.
        control<QComboBox>(form, "cmbAccType")->setCurrentIndex(0);
        click(form, "BBtnSave");
        QCOMPARE(
            db.dm().statementLog().filter("update"),
            QStringList{"update CostInfo set CostDate = '2026-12-10 09:30:00',CostName = '车费', CostType = "
                        "'I',CostAmt = 50,RealAmt = 50,Memo = 'O''Neil'  where CostID = 5"});
        QCOMPARE(row(db, "5"), QString("2026-12-10 09:30:00|车费|I|50|50|O'Neil|admin|2|-1"));
        // Row 2 is untouched, so the update reached only CostID 5.
        QCOMPARE(row(db, "2"), QString("2026-12-02 09:00:00|房租费|O|1000|800||admin|2|-1"));

        // The scripted false declines the first delete, which changes nothing. After reselecting
        // CostID 5, the second delete is confirmed.
        msgs->answers = {false};
        click(form, "BBtnDel");
        QCOMPARE(db.count("CostInfo"), 5);
        QCOMPARE(form.GridDataSet.recordCount(), 3);
        form.SelectRow(form.GridDataSet.locate("CostID", "5"));
        msgs->answers = {true};
        click(form, "BBtnDel");
        QCOMPARE(msgs->texts().mid(2), QStringList({"是否删除选中费用信息?", "是否删除选中费用信息?"}));
        // Deleting only sets IsValid to 0: the table keeps five rows while the list loses one.
        QCOMPARE(row(db, "5"), QString("2026-12-10 09:30:00|车费|I|50|50|O'Neil|admin|2|0"));
        QCOMPARE(db.count("CostInfo"), 5);
        QCOMPARE(form.GridDataSet.recordCount(), 2);
        QCOMPARE(form.GridDataSet.locate("CostID", "5"), -1);
        // With the deleted row gone, the fields are cleared and no row is current, so a later
        // change request is refused with a message.
        QCOMPARE(control<QComboBox>(form, "cmbAccName")->currentText(), QString());
        QVERIFY(!enabled(form, "cmbAccName") && enabled(form, "BBtnAdd"));
        click(form, "BBtnModify");
        QCOMPARE(msgs->texts().last(), QString("请先选择要修改的费用信息!"));
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
    }

    void cancelShowsTheCurrentRowAgain() {
        TestDatabase db;
        addRows(db);
        ScriptedMessagesGuard msgs;
        TAccIOForm form;
        form.show();
        click(form, "BBtnModify");
        fillEntry(form, "新名", 0, "1");
        // Cancel discards the typed values, shows row 2 again and leaves the stored row as it was.
        click(form, "BBtnCancel");
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        QCOMPARE(control<QComboBox>(form, "cmbAccName")->currentText(), QString("房租费"));
        QCOMPARE(control<QDoubleSpinBox>(form, "ceAccAmt")->value(), 1000.0);
        QCOMPARE(row(db, "2"), QString("2026-12-02 09:00:00|房租费|O|1000|800||admin|2|-1"));
    }

    void anEmptyListRefusesChangingAndDeleting() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TAccIOForm form;
        form.show();
        db.dm().setStatementLogging(true);
        // With no rows, Modify gives one message and stays browsing; Delete then shows nothing
        // more and no SQL is logged.
        click(form, "BBtnModify");
        QCOMPARE(msgs->texts(), QStringList{"请先选择要修改的费用信息!"});
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        QVERIFY(!enabled(form, "BBtnSave"));
        click(form, "BBtnDel");
        QCOMPARE(msgs->texts().size(), 1);
        QCOMPARE(db.dm().statementLog(), QStringList());
    }

    // A save that fails or is refused says why and keeps the entry open with everything typed.
    void refusedOrFailedSaveKeepsTheEntry_data() {
        // In the first two rows a trigger makes the database reject the write. In the last two the
        // amount does not parse as a number, which the form refuses with its own message.
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("adding, database refuses") << true << "12" << true << "费用信息保存失败：";
        QTest::newRow("changing, database refuses") << false << "12" << true << "费用信息保存失败：";
        QTest::newRow("amount no number") << true << "-" << false << "费用金额应为数字!";
        QTest::newRow("amount empty") << false << "" << false << "费用金额应为数字!";
    }
    void refusedOrFailedSaveKeepsTheEntry() {
        QFETCH(bool, adding);
        QFETCH(QString, amount);
        QFETCH(bool, failing);
        QFETCH(QString, message);
        TestDatabase db;
        addRows(db);
        // Triggers on both insert and update make either save mode fail.
        if (failing)
            for (const char* event : {"INSERT", "UPDATE"})
                db.failOn(event, "CostInfo");
        // sortedRows gives an order-independent copy of the table, used to prove nothing was
        // written.
        const QStringList before = db.sortedRows("Select CostID, CostName, CostAmt, IsValid from CostInfo");
        ScriptedMessagesGuard msgs;
        TAccIOForm form;
        form.show();
        click(form, adding ? "BBtnAdd" : "BBtnModify");
        fillEntry(form, "维修费", 1, amount);
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts().size(), 1);
        // Only the start of the message is compared, so any text after the fixed prefix is
        // accepted.
        QVERIFY2(msgs->texts().first().startsWith(message), qPrintable(msgs->texts().first()));
        QCOMPARE(form.EditMode, short(adding ? TDataBaseForm::Adding : TDataBaseForm::Modifying));
        QVERIFY(enabled(form, "BBtnSave") && enabled(form, "cmbAccName"));
        QCOMPARE(control<QComboBox>(form, "cmbAccName")->currentText(), QString("维修费"));
        QCOMPARE(db.sortedRows("Select CostID, CostName, CostAmt, IsValid from CostInfo"), before);
        QCOMPARE(form.GridDataSet.recordCount(), 2);
        // No transaction may stay open after the failed write.
        QVERIFY(!db.dm().InTransaction());
    }

    void exportsTheListedRows() {
        // The workbook goes to the documents folder of a home of its own.
        QTemporaryDir home;
        // HOME points at the temporary directory until after the click. The document opener is
        // replaced so the exported file is only captured, not opened; both are restored before the
        // checks.
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        TestDatabase db;
        addRows(db);
        ScriptedMessagesGuard msgs;
        QUrl opened;
        const DocumentOpener previous = SetDocumentOpener([&](const QUrl& url) {
            opened = url;
            return true;
        });
        TAccIOForm form;
        form.show();
        click(form, "BBtnToExcel");
        SetDocumentOpener(previous);
        qputenv("HOME", realHome);
        // The export must leave an existing local file under the temporary home and show no
        // message.
        QVERIFY(opened.isLocalFile());
        QVERIFY(opened.toLocalFile().startsWith(home.path()));
        QVERIFY(QFile::exists(opened.toLocalFile()));
        QCOMPARE(msgs->texts(), QStringList());
    }
};

QTEST_MAIN(TestAccIOForm)
#include "tst_accioform.moc"
