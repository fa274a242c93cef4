#pragma once

#include <QDialog>

#include "ui/users/passwordrules.h"

class QLineEdit;
class QPushButton;

// The password dialog: "admin" resets any account, everybody else needs the old password.
class TModifyPwdDlg : public QDialog {
    Q_OBJECT
public:
    explicit TModifyPwdDlg(QWidget* parent = nullptr);

    QLineEdit* EdtUserName;
    QLineEdit* EdtOldPwd;
    QLineEdit* EdtNewPwd;
    QLineEdit* EdtPwdAgain;
    QPushButton* BBtnOK;
    QPushButton* BBtnCancel;

    void BBtnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* editOf(PasswordField field) const;

    PasswordAccount account_;
};

// Opens the password dialog modally.
void ShowModifyPwd(QWidget* parent);
