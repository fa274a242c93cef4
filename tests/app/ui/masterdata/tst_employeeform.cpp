/*
 * Drives the employee window TEmployeeForm through its buttons against a TestDatabase, checking
 * the EmployeeInfo rows, grid cells and message texts that result. Each case builds the database,
 * a ScriptedMessagesGuard whose texts() records messages and whose answers feed confirmations, and
 * then the form, which opens on the rows already there. The text input guard is installed on the
 * application once, and init fixes the clock so a new record's hire date is a known day. Input is
 * given either by TypeText or by PasteText. CheckAddOutcome receives a sorted dump taken before
 * the save and the expected message or stored row.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "addoutcome.h"
#include "clock.h"
#include "formcontrols.h"
#include "pasting.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/masterdata/temployeeform.h"
#include "ui/textinputguard.h"

class TestEmployeeForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallTextInputGuard(qApp); }
    // The time of day is dropped on storing: the insert below writes '2026-12-12 00:00:00'.
    void init() { SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0))); }
    // Counterpart of init: SetClock gets an empty QDateTime after each case.
    void cleanup() { SetClock({}); }

    void addingWritesEveryColumnInOrder() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TEmployeeForm form;
        form.show();
        QCOMPARE(form.windowTitle(), QString("员工信息"));
        // Logging starts after the form has opened, so the log holds only statements the buttons
        // cause.
        db.dm().setStatementLogging(true);

        click(form, "BBtnAdd");
        QCOMPARE(control<QDateEdit>(form, "DTHireDate")->date(), QDate(2026, 12, 12));
        QVERIFY(!control<QCheckBox>(form, "cbHealth")->isChecked());
        TypeText(control<QWidget>(form, "EdtEmployeeName"), "王五");
        click(form, "BBtnSave");
        // A name was typed but no ID, so the save is refused with the ID prompt alone.
        QCOMPARE(msgs->texts(), QStringList{"请输入身份证号"});

        TypeText(control<QWidget>(form, "EdtEmployeeID"), "110101199001011234");
        TypeText(control<QWidget>(form, "EdtTel"), "139");
        TypeText(control<QWidget>(form, "ceSalary"), "3000.5");
        TypeText(control<QWidget>(form, "EdtAddress"), "西街");
        control<QCheckBox>(form, "cbHealth")->setChecked(true);
        click(form, "BBtnSave");
        // Values go by column position: name, ID, tel, salary as text, address, IsHealth -1 for
        // the checked box, hire date at midnight, and an empty last column.
        QCOMPARE(
            db.dm().statementLog().filter("Insert").value(0),
            QString("Insert into EmployeeInfo Values('王五','110101199001011234','139','3000.5','西街',-1,"
                    "'2026-12-12 00:00:00','')"));
        QCOMPARE(db.scalar("Select IsHealth from EmployeeInfo"), QString("-1"));
        // Grid column 5 shows IsHealth -1 as 有. Column 3 shows the salary as currency with two
        // decimals, so 3000.5 becomes ￥3000.50.
        QCOMPARE(form.DBGridEh1->model()->index(0, 5).data().toString(), QString("有"));
        QCOMPARE(form.DBGridEh1->model()->index(0, 3).data().toString(), QString("￥3000.50"));

        // Same name and ID again: the key refuses the save, and the table still holds one row.
        click(form, "BBtnAdd");
        TypeText(control<QWidget>(form, "EdtEmployeeName"), "王五");
        TypeText(control<QWidget>(form, "EdtEmployeeID"), "110101199001011234");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts().last(), QString("王五员工已经存在！"));
        QCOMPARE(db.count("EmployeeInfo"), 1);
    }

    // The first two rows are set against the planted Tom/ABC123. The key compares name and ID
    // without regard to letter case, so TOM/abc123 collides while TOM/abc124 is stored. The other
    // rows show text stored verbatim: quotes, ';' and characters outside GBK. NUL characters are
    // removed by the edits.
    void enteredTextIsStoredOrRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");  // empty: stored as `stored`
        QTest::addColumn<QString>("stored");
        QTest::newRow("key in other letter case") << "TOM"
                                                  << "abc123"
                                                  << ""
                                                  << "TOM员工已经存在！"
                                                  << "";
        QTest::newRow("same name, other number") << "TOM"
                                                 << "abc124"
                                                 << ""
                                                 << ""
                                                 << "TOM/abc124/";
        QTest::newRow("quotes and \";\"") << "'; drop table E; --"
                                          << "1"
                                          << "a;b"
                                          << ""
                                          << "'; drop table E; --/1/a;b";
        QTest::newRow("outside GBK") << "张😀"
                                     << "2"
                                     << "𠀀"
                                     << ""
                                     << "张😀/2/𠀀";
        QTest::newRow("NUL dropped at the edits") << QString("王") + QChar(0) + "五"
                                                  << "3" << QString("东") + QChar(0) + "街"
                                                  << ""
                                                  << "王五/3/东街";
    }
    void enteredTextIsStoredOrRefused() {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TestDatabase db;
        db.dm().ExecSql("Insert into EmployeeInfo Values('Tom','ABC123','',0,'',0,'2025-05-01 00:00:00','')");
        // Joins name, ID and address with '/', the same form as the stored column of the data
        // rows.
        const QString dump =
            "Select EmployeeName || '/' || EmployeeID || '/' || Address as v from EmployeeInfo";
        // Sorted snapshot taken before the form opens; CheckAddOutcome gets it to compare with the
        // table after the save.
        const QStringList before = db.sortedColumn(dump);
        ScriptedMessagesGuard msgs;
        TEmployeeForm form;
        form.show();
        click(form, "BBtnAdd");
        PasteText(control<QWidget>(form, "EdtEmployeeName"), name);
        PasteText(control<QWidget>(form, "EdtEmployeeID"), id);
        PasteText(control<QWidget>(form, "EdtAddress"), address);
        click(form, "BBtnSave");
        CheckAddOutcome(form, db, *msgs, dump, before, message, stored);
    }

    // A row stored before its column was held to its size, planted beside the program: the window shows
    // its address whole and the edit still takes it as its input, but a save that would write it back is
    // refused and keeps what was typed; once shortened it is saved.
    void anOverlongStoredTextIsNeverSavedBack() {
        TestDatabase db;
        // 120 characters, past the limit of 100 that the refusal message names.
        const QString address = QString(120, QChar(0x8857));  // 街
        db.plant("Insert into EmployeeInfo Values('李四','ID1','138',2000,'" + address +
                 "',0,'2025-05-01 00:00:00','')");

        ScriptedMessagesGuard msgs;
        TEmployeeForm form;
        form.show();
        auto* edit = control<QLineEdit>(form, "EdtAddress");
        QCOMPARE(edit->text(), address);
        click(form, "BBtnModify");
        // What the edit's Enter and end of editing wait for.
        QVERIFY(edit->hasAcceptableInput());
        TypeText(control<QWidget>(form, "EdtTel"), "150");
        click(form, "BBtnSave");
        // Exactly one message, naming the limit of 100 and the 120 characters found.
        QCOMPARE(msgs->texts().size(), 1);
        QVERIFY2(msgs->texts().first().startsWith("EmployeeInfo.Address最多100个字，要保存的内容有120个字"),
                 qPrintable(msgs->texts().first()));
        // db.row joins the columns with '/', and the row still holds the old tel 138.
        QCOMPARE(db.row("Select Tel, Address from EmployeeInfo"), "138/" + address);
        QCOMPARE(control<QLineEdit>(form, "EdtTel")->text(), QString("150"));
        QCOMPARE(edit->text(), address);

        // Typing on never lengthens it; shortening it lets the save through.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_X);
        QCOMPARE(edit->text(), address);
        // TypeText replaces the whole content, as the stored 西街 shows, which brings the address
        // under the limit.
        TypeText(edit, "西街");
        click(form, "BBtnSave");
        QCOMPARE(db.row("Select Tel, Address from EmployeeInfo"), QString("150/西街"));
    }

    // Two rows share a name under different IDs, so the update must touch only the selected ID1
    // row. ID2's tel stays 137.
    void modifyingAndDeleting() {
        TestDatabase db;
        db.dm().ExecSql(
            "Insert into EmployeeInfo Values('李四','ID1','138',2000,'东街',-1,'2025-05-01 00:00:00','')");
        db.dm().ExecSql(
            "Insert into EmployeeInfo Values('李四','ID2','137',2100,'南街',0,'2025-06-01 00:00:00','')");
        ScriptedMessagesGuard msgs;
        TEmployeeForm form;
        form.show();
        // The form opens on the first row: its hire date, and IsHealth -1 shown as a checked box.
        QCOMPARE(control<QDateEdit>(form, "DTHireDate")->date(), QDate(2025, 5, 1));
        QVERIFY(control<QCheckBox>(form, "cbHealth")->isChecked());

        click(form, "BBtnModify");
        // While modifying, the key fields name and ID cannot be edited.
        QVERIFY(!control<QWidget>(form, "EdtEmployeeName")->isEnabled());
        QVERIFY(!control<QWidget>(form, "EdtEmployeeID")->isEnabled());
        TypeText(control<QWidget>(form, "EdtTel"), "150");
        control<QCheckBox>(form, "cbHealth")->setChecked(false);
        click(form, "BBtnSave");
        QCOMPARE(db.scalar("Select Tel from EmployeeInfo where EmployeeID = 'ID1'"), QString("150"));
        QCOMPARE(db.scalar("Select IsHealth from EmployeeInfo where EmployeeID = 'ID1'"), QString("0"));
        QCOMPARE(db.scalar("Select Tel from EmployeeInfo where EmployeeID = 'ID2'"), QString("137"));

        // The confirmation asked by the delete is answered yes.
        msgs->answers = {true};
        click(form, "BBtnDel");
        QCOMPARE(msgs->texts(), QStringList{"是否删除选中员工信息?"});
        QCOMPARE(db.count("EmployeeInfo"), 1);
        QCOMPARE(db.scalar("Select EmployeeID from EmployeeInfo"), QString("ID2"));
        // After the delete, the edits are left empty.
        QCOMPARE(control<QLineEdit>(form, "EdtEmployeeName")->text(), QString());
    }
};

QTEST_MAIN(TestEmployeeForm)
#include "tst_employeeform.moc"
