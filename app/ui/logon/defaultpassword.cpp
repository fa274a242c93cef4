/*
 * Detects a logon with a default account whose password is unchanged, and offers once per account
 * to change it. The accounts already asked are kept in Korvane.ini as a ";"-terminated list under
 * DefaultPwdAsked in the LogonInfo section. The account is recorded before the question is asked,
 * so answering either Yes or No prevents asking again.
 */
#include "ui/logon/defaultpassword.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QWidget>

#include "config/korvanesettings.h"
#include "data/databasesetup.h"
#include "ui/logon/rememberedusers.h"
#include "ui/messageservice.h"
#include "ui/users/tmodifypwddlg.h"

namespace {

const QString AskedKey = QStringLiteral("DefaultPwdAsked");

bool askedBefore(const IniFile& ini, const QString& account) {
    // The list is split by SplitToItems and compared exactly, so the caller passes the trimmed
    // account.
    return SplitToItems(ini.readString(KorvaneIni::LogonInfo, AskedKey)).contains(account);
}

void rememberAsked(IniFile& ini, const QString& account) {
    ini.writeString(KorvaneIni::LogonInfo, AskedKey,
                    ini.readString(KorvaneIni::LogonInfo, AskedKey) + account + QLatin1Char(';'));
}

}  // namespace

bool UsesDefaultPassword(const QString& userName, const QString& password) {
    int count = 0;
    const databasesetup::Account* accounts = databasesetup::DefaultAccounts(&count);
    // The typed name and password are both trimmed before comparison with each of the count
    // default accounts.
    for (int i = 0; i < count; ++i)
        if (userName.trimmed() == QLatin1String(accounts[i].userName) &&
            password.trimmed() == QLatin1String(accounts[i].password))
            return true;
    return false;
}

void OfferPasswordChange(const QString& userName, QObject* parent) {
    const QString account = userName.trimmed();
    IniFile ini = KorvaneIniFile();
    if (!ini.exists() || askedBefore(ini, account))
        return;
    rememberAsked(ini, account);
    if (!AskYesNo(QStringLiteral("用户%1还在用初始密码，别人也能用它登录。是否现在修改密码？").arg(account)))
        return;
    // A parent that is not a widget gives the dialog a null parent.
    TModifyPwdDlg dialog(qobject_cast<QWidget*>(parent));
    // Admin's dialog leaves the name open for any account; here it is his own.
    if (dialog.EdtUserName->text().isEmpty())
        dialog.EdtUserName->setText(account);
    dialog.exec();
}

void OfferPasswordChangeLater(const QString& userName, QObject* parent) {
    // Dropped with the parent, should it go first.
    QMetaObject::invokeMethod(
        parent, [userName, parent] { OfferPasswordChange(userName, parent); }, Qt::QueuedConnection);
}
