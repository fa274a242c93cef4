/*
 * Lets the operator change or reset a password. The constructor fixes account_ from the logged-on
 * name once, lays out four edits and decides which of them are editable for that account.
 * BBtnOKClick runs CheckPasswordInput, then resets (admin) or changes (everybody else) the
 * password through the data module and reports the result code. Enter in an edit moves the focus
 * forward instead of pressing a button, and the last edit hands the focus to OK.
 */
#include "ui/users/tmodifypwddlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "appstate.h"
#include "data/dmwater.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

namespace {
// Applied through LimitLength, so the input guard refuses an over-long paste whole instead of
// cutting it.
constexpr int MaxPasswordLength = 10;
}

TModifyPwdDlg::TModifyPwdDlg(QWidget* parent)
    : QDialog(parent),
      EdtUserName(new QLineEdit(this)),
      EdtOldPwd(new QLineEdit(this)),
      EdtNewPwd(new QLineEdit(this)),
      EdtPwdAgain(new QLineEdit(this)),
      BBtnOK(new QPushButton(QStringLiteral("确定"), this)),
      BBtnCancel(new QPushButton(QStringLiteral("取消"), this)),
      account_(PasswordAccountOf(App().CurUserName)) {
    setObjectName(QStringLiteral("ModifyPwdDlg"));
    setWindowTitle(QStringLiteral("修改密码"));
    EdtUserName->setObjectName(QStringLiteral("EdtUserName"));
    EdtOldPwd->setObjectName(QStringLiteral("EdtOldPwd"));
    EdtNewPwd->setObjectName(QStringLiteral("EdtNewPwd"));
    EdtPwdAgain->setObjectName(QStringLiteral("EdtPwdAgain"));
    BBtnOK->setObjectName(QStringLiteral("BBtnOK"));
    BBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));

    for (QLineEdit* edit : {EdtOldPwd, EdtNewPwd, EdtPwdAgain}) {
        edit->setEchoMode(QLineEdit::Password);
        // The guard holds the limit, so the edit itself shows a longer text the program sets.
        LimitLength(edit, MaxPasswordLength);
    }
    for (QLineEdit* edit : {EdtUserName, EdtOldPwd, EdtNewPwd, EdtPwdAgain})
        edit->installEventFilter(this);
    for (QPushButton* button : {BBtnOK, BBtnCancel})
        button->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称："), EdtUserName);
    form->addRow(QStringLiteral("输入旧密码："), EdtOldPwd);
    form->addRow(QStringLiteral("输入新密码："), EdtNewPwd);
    form->addRow(QStringLiteral("新密码确认："), EdtPwdAgain);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBtnOK);
    buttons->addWidget(BBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    switch (account_) {
        case PasswordAccount::Admin:
            // Admin leaves the name empty and editable and needs no old password, so the
            // old-password edit is switched off.
            EdtOldPwd->setEnabled(false);
            break;
        case PasswordAccount::Boss:
            // Boss starts with its own name filled in but may overwrite it.
            EdtUserName->setText(QStringLiteral("Boss"));
            break;
        case PasswordAccount::Other:
            EdtUserName->setText(App().CurUserName.trimmed());
            // Any other operator can change only his own account, so the name is filled in and
            // locked.
            EdtUserName->setEnabled(false);
            break;
    }

    connect(BBtnOK, &QPushButton::clicked, this, &TModifyPwdDlg::BBtnOKClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// None gives null; BBtnOKClick calls this only for a non-empty message, and every such error from
// CheckPasswordInput names a field.
QLineEdit* TModifyPwdDlg::editOf(PasswordField field) const {
    switch (field) {
        case PasswordField::OldPwd:
            return EdtOldPwd;
        case PasswordField::NewPwd:
            return EdtNewPwd;
        case PasswordField::PwdAgain:
            return EdtPwdAgain;
        case PasswordField::None:
            break;
    }
    return nullptr;
}

bool TModifyPwdDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are consumed so neither the edit nor the dialog sees them; the last
        // edit sends the focus to OK, the others to the next enabled child, which skips the
        // disabled old-password edit for admin.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == EdtPwdAgain)
                BBtnOK->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TModifyPwdDlg::BBtnOKClick() {
    const PasswordInputError error =
        CheckPasswordInput(account_, EdtOldPwd->text(), EdtNewPwd->text(), EdtPwdAgain->text());
    if (!error.message.isEmpty()) {
        ShowInfo(error.message);
        editOf(error.focus)->setFocus();
        return;
    }
    const QString userName = EdtUserName->text().trimmed();
    // The passwords are trimmed here as CheckPasswordInput compared them, so spaces typed around a
    // password are never stored.
    const int result =
        account_ == PasswordAccount::Admin
            ? DataModule().ResetPassword(userName, EdtNewPwd->text().trimmed())
            : DataModule().ChangePassword(userName, EdtOldPwd->text().trimmed(), EdtNewPwd->text().trimmed());
    ShowInfo(PasswordResultText(result));
    // Only success closes the dialog; a wrong old password (2) sends the focus back to it, and a
    // missing user (1) leaves the focus where it was.
    if (result == 0)
        accept();
    else if (result == 2)
        EdtOldPwd->setFocus();
}

void ShowModifyPwd(QWidget* parent) {
    // On the stack: exec blocks until OK or Cancel, and the dialog is freed on return.
    TModifyPwdDlg dialog(parent);
    dialog.exec();
}
