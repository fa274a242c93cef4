/*
 * Holds the password dialog's rules apart from its widgets: classifying the logged-on name,
 * checking the inputs in a fixed order and turning a result code into its message.
 */
#include "ui/users/passwordrules.h"

PasswordAccount PasswordAccountOf(const QString& curUserName) {
    const QString name = curUserName.trimmed();
    if (name == QLatin1String("admin"))
        return PasswordAccount::Admin;
    if (name == QLatin1String("Boss"))
        return PasswordAccount::Boss;
    return PasswordAccount::Other;
}

PasswordInputError CheckPasswordInput(PasswordAccount account, const QString& oldPwd, const QString& newPwd,
                                      const QString& pwdAgain) {
    // Only the first failing check is returned; for example an Other account with old password "
    // " gets the old-password message and focus.
    if (account != PasswordAccount::Admin && oldPwd.trimmed().isEmpty())
        return {QStringLiteral("请输入旧密码"), PasswordField::OldPwd};
    if (newPwd.trimmed().isEmpty())
        return {QStringLiteral("请输入新密码"), PasswordField::NewPwd};
    if (pwdAgain.trimmed().isEmpty())
        return {QStringLiteral("请确认新密码"), PasswordField::PwdAgain};
    // Compared after trimming, so "abc " and "abc" count as equal.
    if (newPwd.trimmed() != pwdAgain.trimmed())
        return {QStringLiteral("新密码输入不一致，请重新确认！"), PasswordField::PwdAgain};
    return {};
}

QString PasswordResultText(int result) {
    switch (result) {
        case 0:
            return QStringLiteral("密码修改成功，新密码已经生效！");
        case 1:
            return QStringLiteral("数据库中没有当前用户信息");
        // Any code other than 0 or 1, negative ones included, gives the old-password message.
        default:
            return QStringLiteral("旧密码错误！");
    }
}
