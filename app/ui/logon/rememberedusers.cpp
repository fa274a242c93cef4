#include "ui/logon/rememberedusers.h"

#include "config/storabletext.h"

QStringList SplitToItems(const QString& text) {
    QStringList items;
    QString rest = text;
    int semicolon;
    while ((semicolon = rest.indexOf(QLatin1Char(';'))) >= 0) {
        items << rest.left(semicolon);
        rest = rest.mid(semicolon + 1);
    }
    if (!rest.trimmed().isEmpty())
        items << rest.trimmed();
    return items;
}

int LastUserIndex(const QString& lastUser, int count) {
    bool ok = false;
    const int index = lastUser.trimmed().toInt(&ok);
    if (!ok)
        return LastUserNotAnInteger;
    return index >= 0 && index < count ? index : -1;
}

LogonHistory RememberUser(const LogonHistory& history, const QString& userName) {
    const QStringList names = SplitToItems(history.Users);
    const QString wanted = userName.trimmed();
    LogonHistory updated = history;
    for (int i = 0; i < names.size(); ++i) {
        // Compared trimmed, so a name remembered with blanks is not appended again at every logon.
        if (names.at(i).trimmed() == wanted) {
            updated.LastUser = QString::number(i);
            return updated;
        }
    }
    if (!FirstUnlistableCharacter(userName).isEmpty())
        return history;
    updated.Users = history.Users + userName + QLatin1Char(';');
    updated.LastUser = QString::number(names.size());
    return updated;
}
