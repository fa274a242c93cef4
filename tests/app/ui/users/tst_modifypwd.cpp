/*
 * Tests the change-password dialog: which edits it enables for the current operator, the order of
 * its input checks with the message and focus each gives, and the password left in UserInfo. The
 * operator name is trimmed before it is compared, so " admin " counts as admin. The table-driven
 * test inserts user li with password lp and clicks OK once per row. The dialog is accepted only
 * when the success message appears.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "appstate.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "ui/users/tmodifypwddlg.h"

class TestModifyPwd : public QObject {
    Q_OBJECT
private slots:
    // Resets the shared state before each test so one test's operator does not leak into the next.
    void init() { App() = AppState(); }

    void openingByOperator() {
        TestDatabase db;
        // admin gets an empty, editable user name and a disabled old-password edit, so admin can
        // reset any named user.
        App().CurUserName = " admin ";
        TModifyPwdDlg admin;
        QCOMPARE(admin.windowTitle(), QString("修改密码"));
        QCOMPARE(admin.EdtUserName->text(), QString());
        QVERIFY(admin.EdtUserName->isEnabled());
        QVERIFY(!admin.EdtOldPwd->isEnabled());

        // Boss gets its own name prefilled but may change it, and must still give an old password.
        App().CurUserName = "Boss";
        TModifyPwdDlg boss;
        QCOMPARE(boss.EdtUserName->text(), QString("Boss"));
        QVERIFY(boss.EdtUserName->isEnabled());
        QVERIFY(boss.EdtOldPwd->isEnabled());

        // Any other operator is locked to its own trimmed name and must give the old password.
        App().CurUserName = " li ";
        TModifyPwdDlg other;
        QCOMPARE(other.EdtUserName->text(), QString("li"));
        QVERIFY(!other.EdtUserName->isEnabled());
        QVERIFY(other.EdtOldPwd->isEnabled());
    }

    // Each row sets the operator and the typed values, then names the one expected message, the
    // control that should hold focus afterwards (empty: not checked) and li's password after the
    // click.
    void validationAndResults_data() {
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("oldPwd");
        QTest::addColumn<QString>("newPwd");
        QTest::addColumn<QString>("pwdAgain");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("storedPwd");  // li's password afterwards
        // A blank old password counts as missing, so blanks are trimmed before the emptiness
        // check.
        QTest::newRow("old password required") << "li"
                                               << ""
                                               << " "
                                               << "n"
                                               << "n"
                                               << "请输入旧密码"
                                               << "EdtOldPwd"
                                               << "lp";
        // The old password is valid here, so the empty new password is the first failing check and
        // focus lands on its edit.
        QTest::newRow("new password required") << "li"
                                               << ""
                                               << "lp"
                                               << ""
                                               << "n"
                                               << "请输入新密码"
                                               << "EdtNewPwd"
                                               << "lp";
        // The checks run in order old, new, confirmation, so this row fills the first two to reach
        // the third; a lone blank counts as empty.
        QTest::newRow("confirmation required") << "li"
                                               << ""
                                               << "lp"
                                               << "n"
                                               << " "
                                               << "请确认新密码"
                                               << "EdtPwdAgain"
                                               << "lp";
        // On a mismatch focus goes to the confirmation edit, and the password stays lp.
        QTest::newRow("confirmation differs") << "li"
                                              << ""
                                              << "lp"
                                              << "n1"
                                              << "n2"
                                              << "新密码输入不一致，请重新确认！"
                                              << "EdtPwdAgain"
                                              << "lp";
        // " lp " matches lp and " new " equals "new" once both are trimmed; the trimmed value is
        // what gets stored.
        QTest::newRow("own password changed, blanks trimmed") << "li"
                                                              << ""
                                                              << " lp "
                                                              << " new "
                                                              << "new"
                                                              << "密码修改成功，新密码已经生效！"
                                                              << ""
                                                              << "new";
        // A wrong old password sends focus back to the old-password edit and leaves lp stored.
        QTest::newRow("wrong old password") << "li"
                                            << ""
                                            << "xx"
                                            << "n"
                                            << "n"
                                            << "旧密码错误！"
                                            << "EdtOldPwd"
                                            << "lp";
        // An empty old password is accepted for admin; the typed name replaces the empty prefill.
        QTest::newRow("admin resets without the old password") << "admin"
                                                               << "li"
                                                               << ""
                                                               << "r1"
                                                               << "r1"
                                                               << "密码修改成功，新密码已经生效！"
                                                               << ""
                                                               << "r1";
        // The unknown name gets its own message with no focus check, and li keeps lp since only
        // the missing row was targeted.
        QTest::newRow("admin resetting an unknown name") << "admin"
                                                         << "nobody"
                                                         << ""
                                                         << "r1"
                                                         << "r1"
                                                         << "数据库中没有当前用户信息"
                                                         << ""
                                                         << "lp";
        // Boss typing its own password fails: the old password is checked against the named
        // user's, which is li's lp.
        QTest::newRow("Boss must know another user's old password") << "Boss"
                                                                    << "li"
                                                                    << "boss"
                                                                    << "b1"
                                                                    << "b1"
                                                                    << "旧密码错误！"
                                                                    << "EdtOldPwd"
                                                                    << "lp";
        // With li's real old password, Boss may set li's new one.
        QTest::newRow("Boss with that user's old password") << "Boss"
                                                            << "li"
                                                            << "lp"
                                                            << "b1"
                                                            << "b1"
                                                            << "密码修改成功，新密码已经生效！"
                                                            << ""
                                                            << "b1";
    }
    // An empty userName keeps the name the dialog prefilled for the operator.
    void validationAndResults() {
        QFETCH(QString, operatorName);
        QFETCH(QString, userName);
        QFETCH(QString, oldPwd);
        QFETCH(QString, newPwd);
        QFETCH(QString, pwdAgain);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, storedPwd);
        TestDatabase db;
        // li, with password lp and authority "1;", is the only account whose password each row
        // inspects.
        db.dm().ExecSql(
            "Insert into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) Values('li','','lp','1;')");
        ScriptedMessagesGuard msgs;
        App().CurUserName = operatorName;
        TModifyPwdDlg dialog;
        dialog.show();
        if (!userName.isEmpty())
            dialog.EdtUserName->setText(userName);
        dialog.EdtOldPwd->setText(oldPwd);
        dialog.EdtNewPwd->setText(newPwd);
        dialog.EdtPwdAgain->setText(pwdAgain);
        QTest::mouseClick(dialog.BBtnOK, Qt::LeftButton);
        // Exactly one message per row: once a check fails, later checks give no message.
        QCOMPARE(msgs->texts(), QStringList{message});
        if (!focus.isEmpty())
            QCOMPARE(dialog.focusWidget(), dialog.findChild<QWidget*>(focus));
        // Success is derived from the message text, and only then is the dialog expected to be
        // accepted.
        const bool success = message == "密码修改成功，新密码已经生效！";
        QCOMPARE(dialog.result(), int(success ? QDialog::Accepted : QDialog::Rejected));
        // Reads li's row straight from the database, so refused rows prove nothing was written.
        QCOMPARE(db.scalar("Select LogonPwd from UserInfo where UserName = 'li'"), storedPwd);
    }

    // Return moves between the password edits, and from the confirmation edit moves focus to OK
    // without pressing it; the dialog stays open.
    void enterMovesToNextEditAndFromConfirmationToOk() {
        TestDatabase db;
        App().CurUserName = "li";
        TModifyPwdDlg dialog;
        dialog.show();
        dialog.EdtOldPwd->setFocus();
        QTest::keyClick(dialog.EdtOldPwd, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.EdtNewPwd);
        dialog.EdtPwdAgain->setFocus();
        QTest::keyClick(dialog.EdtPwdAgain, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.BBtnOK);
        QVERIFY(dialog.isVisible());
    }
};

QTEST_MAIN(TestModifyPwd)
#include "tst_modifypwd.moc"
