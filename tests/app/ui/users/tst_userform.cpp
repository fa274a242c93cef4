/*
 * Tests the user-maintenance form: a grid over UserInfo with edit controls below, and Add, Modify,
 * Delete, Save and Cancel buttons that switch between browsing, adding and modifying. Each test
 * seeds rows through addUser, drives the form by clicks, and checks messages, the edit mode,
 * enabled controls, the SQL log and the stored rows. The fixture already holds two rows besides
 * the seeded ones, and the grid's filter hides them.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "addoutcome.h"
#include "appstate.h"
#include "data/databaseerror.h"
#include "pasting.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "ui/grid/gridmodel.h"
#include "ui/textinputguard.h"
#include "ui/users/tuserform.h"

namespace {
// Seeds one user with authority "1;" directly through SQL, bypassing the form.
void addUser(TestDatabase& db, const QString& name, const QString& pwd, const QString& desc) {
    db.dm().ExecSql("Insert into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) Values('" + name + "','" +
                    desc + "','" + pwd + "','1;')");
}

// Joins the form's column titles with "|" so one comparison covers them all.
QString columnTitles(TUserForm& form) {
    QStringList titles;
    for (int c = 0; c < form.gridModel()->columnCount(); ++c)
        titles << form.ColumnTitle(c);
    return titles.join('|');
}

// True when any of the four editable controls is enabled; tells browsing apart from editing.
bool editsEnabled(TUserForm& form) {
    return form.EdtUserName->isEnabled() || form.EdtPwd->isEnabled() || form.EdtDesc->isEnabled() ||
           form.sbAuthRef->isEnabled();
}
}  // namespace

class TestUserForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallTextInputGuard(qApp); }
    void init() { App() = AppState(); }

    void opensBrowsingWithoutSpecialAccountsAndMaskedPasswords() {
        TestDatabase db;
        addUser(db, "li", "abc", "收银");
        addUser(db, "wang", "", "");
        // Logging starts before the form exists, so the first logged statement is the form's
        // opening query.
        db.dm().setStatementLogging(true);
        ScriptedMessagesGuard msgs;
        TUserForm form;
        QCOMPARE(form.windowTitle(), QString("用户信息管理"));
        QCOMPARE(db.dm().statementLog().first(),
                 QString("Select * from UserInfo where not ((UserName = 'admin' ) or (UserName = 'Boss'))"));
        // The query excludes the fixture's two rows, leaving li and wang.
        QCOMPARE(form.GridDataSet.recordCount(), 2);
        QCOMPARE(columnTitles(form), QString("用户名称|描述|登录密码|用户权限"));
        const int pwdColumn = 2;
        // Passwords are masked in the grid: abc shows as *** and an empty password stays empty.
        QCOMPARE(form.gridModel()->index(0, pwdColumn).data().toString(), QString("***"));
        QCOMPARE(form.gridModel()->index(1, pwdColumn).data().toString(), QString());
        QCOMPARE(form.EdtUserName->text(), QString("li"));
        QCOMPARE(form.EdtPwd->text(), QString("abc"));
        QCOMPARE(form.EdtDesc->text(), QString("收银"));
        // The form opens in browsing mode with every edit and Save/Cancel disabled, while the
        // edits show the first row.
        QVERIFY(!editsEnabled(form));
        QVERIFY(!form.EdtAuth->isEnabled());
        QVERIFY(!form.BBtnSave->isEnabled() && !form.BBtnCancel->isEnabled());
        QVERIFY(msgs->texts().isEmpty());

        form.show();
        const QRect cell = form.DBGridEh1->visualRect(form.gridModel()->index(1, 0));
        // Clicking a cell moves the current record, and the edits follow it.
        QTest::mouseClick(form.DBGridEh1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(form.EdtUserName->text(), QString("wang"));
    }

    void addingSavesTrimmedValuesAndRefusesAListedName() {
        TestDatabase db;
        addUser(db, "li", "abc", "");
        ScriptedMessagesGuard msgs;
        TUserForm form;
        QTest::mouseClick(form.BBtnAdd, Qt::LeftButton);
        QCOMPARE(form.EditMode, short(TDataBaseForm::Adding));
        QCOMPARE(form.EdtUserName->text(), QString());
        QVERIFY(form.EdtUserName->isEnabled() && form.EdtPwd->isEnabled() && form.sbAuthRef->isEnabled());
        QVERIFY(!form.BBtnAdd->isEnabled() && !form.BBtnModify->isEnabled() && !form.BBtnDel->isEnabled());
        QVERIFY(form.BBtnSave->isEnabled() && form.BBtnCancel->isEnabled());

        // Three refused saves in a row: no name, then no authority, then a name that trims to an
        // existing one; the message uses the trimmed name.
        QTest::mouseClick(form.BBtnSave, Qt::LeftButton);
        form.EdtUserName->setText(" zhao ");
        QTest::mouseClick(form.BBtnSave, Qt::LeftButton);
        form.EdtAuth->setText("1;");
        form.EdtUserName->setText(" li ");
        QTest::mouseClick(form.BBtnSave, Qt::LeftButton);
        QCOMPARE(msgs->texts(), (QStringList{"请输入用户名称", "请输入用户权限", "li用户已经存在！"}));
        // Still li plus the fixture's two rows: nothing was inserted.
        QCOMPARE(db.count("UserInfo"), 3);

        form.EdtUserName->setText(" zhao ");
        form.EdtPwd->setText(" z1 ");
        form.EdtDesc->setText(" 送水工 ");
        // Every field is trimmed before the insert, as the stored row shows.
        form.EdtAuth->setText(" 000000;000;1000; ");
        QTest::mouseClick(form.BBtnSave, Qt::LeftButton);
        QCOMPARE(db.scalar("Select UserDesc || '|' || LogonPwd || '|' || UserAuth as v from UserInfo where "
                           "UserName = 'zhao'"),
                 QString("送水工|z1|000000;000;1000;"));
        // The grid, reloaded after saving, lists li and zhao, and the form is back to browsing.
        QCOMPARE(form.GridDataSet.recordCount(), 2);
        QVERIFY(!editsEnabled(form));
        QVERIFY(form.BBtnAdd->isEnabled() && !form.BBtnSave->isEnabled());
    }

    void addingASpecialAccountIsRefusedByTheDatabase() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TUserForm form;
        QTest::mouseClick(form.BBtnAdd, Qt::LeftButton);
        form.EdtUserName->setText("admin");
        form.EdtAuth->setText("1;");
        // Called directly rather than by a click so the exception reaches the test; the form stays
        // in adding mode and the fixture's admin row keeps its password.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, form.BBtnSaveClick());
        QCOMPARE(form.EditMode, short(TDataBaseForm::Adding));
        QCOMPARE(db.scalar("Select LogonPwd from UserInfo where UserName = 'admin'"), QString("admin"));
    }

    // Names must also fit the logon's ";"-separated list in Korvane.ini.
    void enteredNameIsStoredOrRefused_data() {
        // Each row pastes a name and expects either one refusal message or, when message is empty,
        // the name as it ends up stored.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // empty: stored as `stored`
        QTest::addColumn<QString>("stored");
        // The existing name is compared without regard to letter case.
        QTest::newRow("name in other letter case") << "Clerk"
                                                   << "Clerk用户已经存在！"
                                                   << "";
        QTest::newRow("\";\" in the name") << "'; drop table UserIn"
                                           << "用户名称含有无法保存的字符“;”"
                                           << "";
        QTest::newRow("outside GBK") << "李😀"
                                     << "用户名称含有无法保存的字符“😀”"
                                     << "";
        // Quotes are stored as typed.
        QTest::newRow("quotes kept") << "O'Brien"
                                     << ""
                                     << "O'Brien";
        // The NUL never reaches the stored name.
        QTest::newRow("NUL dropped at the edit") << QString("cl") + QChar(0) + "erk2"
                                                 << ""
                                                 << "clerk2";
    }
    void enteredNameIsStoredOrRefused() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TestDatabase db;
        addUser(db, "clerk", "abc", "");
        const QString dump = "Select UserName from UserInfo";
        const QStringList before = db.sortedColumn(dump);
        ScriptedMessagesGuard msgs;
        TUserForm form;
        form.show();
        QTest::mouseClick(form.BBtnAdd, Qt::LeftButton);
        PasteText(form.EdtUserName, name);
        form.EdtAuth->setText("1;");
        QTest::mouseClick(form.BBtnSave, Qt::LeftButton);
        CheckAddOutcome(form, db, *msgs, dump, before, message, stored);
    }

    void modifyingKeepsTheNameAndUpdatesTheRow() {
        TestDatabase db;
        addUser(db, "li", "abc", "");
        db.dm().setStatementLogging(true);
        TUserForm form;
        // Modifying locks the name, which the update's where clause uses, and loads the current
        // password for editing.
        QTest::mouseClick(form.BBtnModify, Qt::LeftButton);
        QCOMPARE(form.EditMode, short(TDataBaseForm::Modifying));
        QVERIFY(!form.EdtUserName->isEnabled());
        QVERIFY(form.EdtPwd->isEnabled());
        QCOMPARE(form.EdtPwd->text(), QString("abc"));
        form.EdtPwd->setText("x'y");
        form.EdtDesc->setText("组长");
        QTest::mouseClick(form.BBtnSave, Qt::LeftButton);
        // The quote in the password is doubled in the SQL text and stored as typed; the unchanged
        // authority is written too.
        QVERIFY(
            db.dm().statementLog().contains("update UserInfo set UserDesc = '组长', LogonPwd = 'x''y', "
                                            "UserAuth = '1;'  where UserName = 'li'"));
        QCOMPARE(db.scalar("Select LogonPwd from UserInfo where UserName = 'li'"), QString("x'y"));
        QVERIFY(!editsEnabled(form));
    }

    void cancelReturnsToBrowsingWithTheCurrentRow() {
        TestDatabase db;
        addUser(db, "li", "abc", "");
        TUserForm form;
        // Cancel discards the typed name, returns to browsing and shows the current row again; no
        // row is inserted.
        QTest::mouseClick(form.BBtnAdd, Qt::LeftButton);
        form.EdtUserName->setText("new");
        QTest::mouseClick(form.BBtnCancel, Qt::LeftButton);
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
        QCOMPARE(form.EdtUserName->text(), QString("li"));
        QVERIFY(!editsEnabled(form));
        QCOMPARE(db.count("UserInfo"), 3);
    }

    void deleteAsksFirstAndClearsTheEdits() {
        TestDatabase db;
        addUser(db, "li", "abc", "");
        ScriptedMessagesGuard msgs;
        TUserForm form;
        // The first question is answered no, the second yes.
        msgs->answers = {false, true};
        QTest::mouseClick(form.BBtnDel, Qt::LeftButton);
        QCOMPARE(db.count("UserInfo"), 3);
        QTest::mouseClick(form.BBtnDel, Qt::LeftButton);
        QCOMPARE(msgs->texts(), (QStringList{"是否删除选中用户信息?", "是否删除选中用户信息?"}));
        QCOMPARE(db.count("UserInfo"), 2);
        // li was the only visible row, so the grid is empty and the edits are cleared.
        QCOMPARE(form.GridDataSet.recordCount(), 0);
        QCOMPARE(form.EdtUserName->text(), QString());
        QTest::mouseClick(form.BBtnDel, Qt::LeftButton);  // nothing named: no question
        QCOMPARE(msgs->texts().size(), 2);
    }
};

QTEST_MAIN(TestUserForm)
#include "tst_userform.moc"
