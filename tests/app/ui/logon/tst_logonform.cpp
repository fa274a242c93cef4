/*
 * Tests the logon dialog TLogonForm against a TestDatabase, with the application state reset and
 * the clock fixed before each test. LogonOkCounter stands in as the dialog's parent and counts
 * WM_LOGONOK, and logOn drives one full logon and waits for that message. The tests check the
 * message and focus for each rejected input; the log entry, user rights and remembered history
 * written on success; the one-time offer to change a default password; which typed names the INI
 * history can keep; how the remembered users fill the combo box; and the missing Korvane.ini and
 * cancel paths.
 */
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "appstate.h"
#include "clock.h"
#include "config/appdir.h"
#include "config/korvanesettings.h"
#include "data/sqltext.h"
#include "messages.h"
#include "pasting.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "ui/logon/tlogonform.h"
#include "ui/textinputguard.h"
#include "ui/users/tmodifypwddlg.h"
#include "whenshown.h"

namespace {

// %1 is filled with the user name as stored, without surrounding spaces.
const QString DefaultPasswordQuestion =
    QStringLiteral("用户%1还在用初始密码，别人也能用它登录。是否现在修改密码？");

// Stands in for the main window: counts WM_LOGONOK.
class LogonOkCounter : public QObject, public MessageReceiver {
public:
    int logonOk = 0;
    // Answers 1 to every message but counts only WM_LOGONOK.
    qintptr receiveMessage(int msg, qintptr, qintptr) override {
        if (msg == WM_LOGONOK)
            ++logonOk;
        return 1;
    }
};

// QVERIFY in a void helper returns from the helper only, so a failed write still ends the test as
// failed but at a later point.
void setHistory(const QString& users, const QString& lastUser) {
    QVERIFY(WriteLogonHistory({users, lastUser}));
}

// Logs on through the dialog and lets the main window's share of it run.
void logOn(LogonOkCounter& mainForm, const QString& user, const QString& password) {
    // Taking the count before the logon lets logOn be called several times in one test.
    const int before = mainForm.logonOk;
    {
        // The block destroys the dialog before the wait, since the dialog writes the remembered
        // user when it is destroyed.
        TLogonForm form(&mainForm);
        form.show();
        form.cmbUser->setEditText(user);
        form.EdtPwd->setText(password);
        QTest::mouseClick(form.BBtnOK, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    QTRY_COMPARE(mainForm.logonOk, before + 1);
    QCoreApplication::processEvents();
}

// The focused widget may be the expected one, a widget it proxies for, or a child of it, as with
// the combo box's own line edit inside cmbUser.
bool hasFocus(TLogonForm& form, QWidget* expected) {
    QWidget* focus = form.focusWidget();
    return focus == expected || (focus && focus->focusProxy() == expected) ||
           (focus && focus->parentWidget() == expected);
}

}  // namespace

class TestLogonForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallTextInputGuard(qApp); }

    // Fixing the clock makes the time written to LogInfo predictable, and resetting App clears the
    // user left by the previous test.
    void init() {
        App() = AppState();
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }

    // A user or password of spaces only counts as empty, and focus goes to the field the operator
    // must correct.
    void rejectedInputShowsItsMessageAndFocus_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no user") << "  "
                                 << "admin"
                                 << "请输入登录用户！"
                                 << "cmbUser";
        QTest::newRow("no password") << "admin"
                                     << "   "
                                     << "请输入密码"
                                     << "EdtPwd";
        QTest::newRow("unknown user") << "nobody"
                                      << "x"
                                      << "无此用户！"
                                      << "cmbUser";
        QTest::newRow("wrong password") << "admin"
                                        << "boss"
                                        << "用户密码错误！"
                                        << "EdtPwd";
    }
    void rejectedInputShowsItsMessageAndFocus() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        LogonOkCounter mainForm;
        TLogonForm form(&mainForm);
        form.show();
        form.cmbUser->setEditText(user);
        form.EdtPwd->setText(password);
        QTest::mouseClick(form.BBtnOK, Qt::LeftButton);
        QCOMPARE(msgs->texts(), QStringList{message});
        QVERIFY(hasFocus(form, form.findChild<QWidget*>(focus)));
        // After any rejection the dialog stays open with no user set, no log entry, and no
        // WM_LOGONOK even once posted events have run.
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(App().CurUserName, QString());
        QCOMPARE(db.count("LogInfo"), 0);
        QCoreApplication::processEvents();
        QCOMPARE(mainForm.logonOk, 0);
    }

    void successWritesLogEntryPostsLogonOkAndRemembersTypedName() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        setHistory("Boss;", "0");
        LogonOkCounter mainForm;
        {
            TLogonForm form(&mainForm);
            form.show();
            // The spaces stay in CurUserName, while the log entry and the password question use
            // the bare name.
            form.cmbUser->setEditText(" admin ");
            form.EdtPwd->setText("admin");
            QTest::keyClick(form.EdtPwd, Qt::Key_Return);  // Enter in the password acts as OK
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(!form.isVisible());
            QCOMPARE(App().CurUserName, QString(" admin "));
            QCOMPARE(App().CurUserAuth, QString("111111;111;1111;11111111;11;"));
            QCOMPARE(mainForm.logonOk, 0);  // posted, not sent
            QTRY_COMPARE(mainForm.logonOk, 1);
        }
        QCoreApplication::processEvents();
        QCOMPARE(msgs->texts(), QStringList{DefaultPasswordQuestion.arg("admin")});
        // The fields are joined with '|', so the trailing empty pair shows an empty InfoMemo.
        QCOMPARE(db.scalar("Select InfoDate || '|' || InfoUser || '|' || InfoText || '|' || InfoMemo || '|' "
                           "as Entry from LogInfo"),
                 QString("2026-12-12 09:30:00|admin|登录系统||"));
        const LogonHistory history = ReadLogonHistory();
        // The typed name, spaces kept, is appended to the history, and LastUser becomes 1, its
        // index in the list.
        QCOMPARE(history.Users, QString("Boss; admin ;"));
        QCOMPARE(history.LastUser, QString("1"));
    }

    // A default account with its first password is asked once to change it, through the password dialog.
    void aDefaultPasswordIsOfferedForChangeOncePerAccount() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        LogonOkCounter mainForm;
        // One scripted Yes accepts the offer to change the password.
        msgs->answers = {true};
        QString offeredName;
        // Runs when the password dialog appears, checking the name it was given and entering a new
        // password twice.
        WhenShown<TModifyPwdDlg>([&](TModifyPwdDlg& dialog) {
            offeredName = dialog.EdtUserName->text();
            dialog.EdtNewPwd->setText("n3w");
            dialog.EdtPwdAgain->setText("n3w");
            dialog.BBtnOKClick();
        });
        logOn(mainForm, "admin", "admin");
        QCOMPARE(msgs->texts(),
                 (QStringList{DefaultPasswordQuestion.arg("admin"), "密码修改成功，新密码已经生效！"}));
        QCOMPARE(offeredName, QString("admin"));
        QCOMPARE(db.scalar("Select LogonPwd from UserInfo where UserName = 'admin'"), QString("n3w"));

        // Asked once: not with the new password, nor when the old one is back.
        msgs->shown.clear();
        logOn(mainForm, "admin", "n3w");
        // The default password is put back directly in the table. No question follows, since the
        // account is already recorded as asked.
        db.dm().ExecSql("Update UserInfo Set LogonPwd = 'admin' Where UserName = 'admin'");
        logOn(mainForm, "admin", "admin");
        QVERIFY(msgs->texts().isEmpty());

        // The other default account is asked for its own; No leaves its password.
        logOn(mainForm, "Boss", "boss");
        QCOMPARE(msgs->texts(), QStringList{DefaultPasswordQuestion.arg("Boss")});
        QCOMPARE(db.scalar("Select LogonPwd from UserInfo where UserName = 'Boss'"), QString("boss"));
        // Asked accounts are recorded in DefaultPwdAsked as a ";"-terminated list, in the order
        // they were asked.
        QCOMPARE(KorvaneIniFile().readString("LogonInfo", "DefaultPwdAsked"), QString("admin;Boss;"));
    }

    // Users= is a ";"-separated GBK value: a name it cannot hold logs on but is not remembered.
    void loggedOnNameIsRememberedOrNot_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("users");
        QTest::addColumn<QString>("lastUser");
        QTest::newRow("\";\" in the name") << "'; drop table UserIn"
                                           << "用户名称含有无法保存的字符“;”，未记入登录列表"
                                           << "clerk;"
                                           << "0";
        QTest::newRow("outside GBK") << "李😀"
                                     << "用户名称含有无法保存的字符“😀”，未记入登录列表"
                                     << "clerk;"
                                     << "0";
        QTest::newRow("NUL dropped at the edit") << QString("wa") + QChar(0) + "ng"
                                                 << ""
                                                 << "clerk;wang;"
                                                 << "1";
    }
    void loggedOnNameIsRememberedOrNot() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, users);
        QFETCH(QString, lastUser);
        TestDatabase db;
        // Each name is a real user with password pw, so every row logs on. QuotedStr keeps the
        // quote and ";" part of the name.
        for (const QString name : {"'; drop table UserIn", "李😀", "wang"}) {
            db.dm().ExecSql("Insert into UserInfo (UserName, LogonPwd, UserAuth) Values(" + QuotedStr(name) +
                            ", 'pw', '1;')");
        }
        setHistory("clerk;", "0");
        ScriptedMessagesGuard msgs;
        LogonOkCounter mainForm;
        {
            TLogonForm form(&mainForm);
            form.show();
            // Pasting sends the text through the edit's input path, where the NUL character is
            // removed, leaving the name wang.
            PasteText(form.cmbUser->lineEdit(), typed);
            form.EdtPwd->setText("pw");
            QTest::mouseClick(form.BBtnOK, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QCOMPARE(msgs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Each case logs on and writes one log entry. A name that cannot be saved leaves Users and
        // LastUser as they were.
        QCOMPARE(db.count("LogInfo"), 1);
        const LogonHistory history = ReadLogonHistory();
        QCOMPARE(history.Users, users);
        QCOMPARE(history.LastUser, lastUser);
    }

    // Users keeps surrounding spaces in a name, and LastUser is an index into that list. The index
    // 2 selects the third user, an index equal to the count selects none, and text that is not a
    // number gives a message. Blank Users reads nothing, not even the bad index.
    void rememberedUsersAndLastUser_data() {
        QTest::addColumn<QString>("users");
        QTest::addColumn<QString>("lastUser");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("last user selected")
            << "admin; li ;Boss;"
            << "2" << QStringList{"admin", " li ", "Boss"} << "Boss" << QStringList{};
        QTest::newRow("index equal to the count selects nothing")
            << "admin;Boss;"
            << "2" << QStringList{"admin", "Boss"} << "" << QStringList{};
        QTest::newRow("no integer") << "admin;Boss;"
                                    << "x" << QStringList{"admin", "Boss"} << ""
                                    << QStringList{"上次登录用户索引应为整形"};
        QTest::newRow("no users, nothing read") << "  "
                                                << "x" << QStringList{} << "" << QStringList{};
    }
    void rememberedUsersAndLastUser() {
        QFETCH(QString, users);
        QFETCH(QString, lastUser);
        QFETCH(QStringList, items);
        QFETCH(QString, selected);
        QFETCH(QStringList, messages);
        TestDatabase db;
        setHistory(users, lastUser);
        ScriptedMessagesGuard msgs;
        LogonOkCounter mainForm;
        TLogonForm form(&mainForm);
        QStringList shown;
        for (int i = 0; i < form.cmbUser->count(); ++i)
            shown << form.cmbUser->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(form.cmbUser->currentText(), selected);
        QCOMPARE(msgs->texts(), messages);
        // The title label's text is also the window title.
        QCOMPARE(form.LblTitle->text(), QString("Korvane送水管理系统"));
        QCOMPARE(form.windowTitle(), form.LblTitle->text());
        form.show();
        // Focus starts in the password when a user is already selected, otherwise in the user
        // list.
        QVERIFY(hasFocus(form, selected.isEmpty() ? static_cast<QWidget*>(form.cmbUser) : form.EdtPwd));
    }

    // Return in the user list moves on to the password without trying to log on.
    void enterInTheUserListMovesToThePassword() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        LogonOkCounter mainForm;
        TLogonForm form(&mainForm);
        form.show();
        form.cmbUser->setEditText("admin");
        form.cmbUser->setFocus();
        QTest::keyClick(form.cmbUser, Qt::Key_Return);
        QVERIFY(hasFocus(form, form.EdtPwd));
        QVERIFY(form.isVisible());
        QVERIFY(msgs->texts().isEmpty());
        QCOMPARE(form.cmbUser->count(), 0);  // typing adds nothing to the list
    }

    void missingKorvaneIniIsReportedAndTitleIsKorvane() {
        TestDatabase db;
        // With the file gone the dialog reports it, falls back to a plain title, lists no users,
        // and still accepts a valid logon.
        QVERIFY(QFile::remove(AppFilePath("Korvane.ini")));
        ScriptedMessagesGuard msgs;
        LogonOkCounter mainForm;
        {
            TLogonForm form(&mainForm);
            QCOMPARE(msgs->texts(), QStringList{"应用程序目录下缺少Korvane.ini文件！"});
            QCOMPARE(form.windowTitle(), QString("Korvane"));
            QCOMPARE(form.cmbUser->count(), 0);
            form.cmbUser->setEditText("admin");
            form.EdtPwd->setText("admin");
            QTest::mouseClick(form.BBtnOK, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        // Remembering the user at destruction reports the missing file again and creates nothing.
        QCOMPARE(msgs->texts().size(), 2);
        QVERIFY(!QFile::exists(AppFilePath("Korvane.ini")));
    }

    // Cancel closes the dialog with no user, no remembered history and no log entry, even with a
    // name typed.
    void cancelClosesWithoutLogon() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        LogonOkCounter mainForm;
        {
            TLogonForm form(&mainForm);
            form.show();
            form.cmbUser->setEditText("admin");
            QTest::mouseClick(form.BBtnCancel, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Rejected));
            QVERIFY(!form.isVisible());
        }
        QCOMPARE(App().CurUserName, QString());
        QCOMPARE(ReadLogonHistory().Users, QString());
        QCOMPARE(db.count("LogInfo"), 0);
    }
};

QTEST_MAIN(TestLogonForm)
#include "tst_logonform.moc"
