#pragma once

#include <QString>

// How the password dialog treats the logged-on operator: "admin" resets any account without the old
// password, "Boss" names the account and must know its old password, anybody else changes his own.
enum class PasswordAccount { Admin, Boss, Other };

// By the trimmed name, letter case mattering.
PasswordAccount PasswordAccountOf(const QString& curUserName);

enum class PasswordField { None, OldPwd, NewPwd, PwdAgain };

struct PasswordInputError {
    QString message;  // empty when the input is complete
    PasswordField focus = PasswordField::None;
};

// The dialog's checks in their order: old password (unless admin), new password, its confirmation,
// and the two new passwords equal after trimming.
PasswordInputError CheckPasswordInput(PasswordAccount account, const QString& oldPwd, const QString& newPwd,
                                      const QString& pwdAgain);

// The message of a result of ChangePassword/ResetPassword (0, 1 or 2).
QString PasswordResultText(int result);
