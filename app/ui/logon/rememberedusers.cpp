/*
 * Keeps the logon history. Users holds names, each followed by ";". LastUser holds the position of
 * the name to preselect. RememberUser finds the name or appends it. It then drops the oldest names
 * until the GBK-encoded list fits one INI value, and stores the name's position after the drops.
 */
#include "ui/logon/rememberedusers.h"

#include <QStringEncoder>

#include "config/inifile.h"
#include "config/storabletext.h"

namespace {

bool fitsOneValue(const QString& users) {
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(users);
    // Length is counted in GBK bytes, where a Chinese character takes two.
    return bytes.size() <= IniFile::MaxValueBytes;
}

QString joinedNames(const QStringList& names) {
    QString users;
    for (const QString& name : names)
        users += name + QLatin1Char(';');
    return users;
}

}  // namespace

QStringList SplitToItems(const QString& text) {
    QStringList items;
    QString rest = text;
    int semicolon;
    while ((semicolon = rest.indexOf(QLatin1Char(';'))) >= 0) {
        // Pieces before each ";" stay untrimmed, empty ones included: "a;;b" gives "a", "" and
        // "b".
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
    // With count 3, "2" gives 2 and "5" gives -1.
    return index >= 0 && index < count ? index : -1;
}

LogonHistory RememberUser(const LogonHistory& history, const QString& userName) {
    QStringList names = SplitToItems(history.Users);
    const QString wanted = userName.trimmed();
    LogonHistory updated = history;
    // Compared trimmed, so a name remembered with blanks is not appended again at every logon.
    qsizetype position = -1;
    for (qsizetype i = 0; i < names.size() && position < 0; ++i)
        if (names.at(i).trimmed() == wanted)
            position = i;
    if (position < 0) {
        if (!FirstUnlistableCharacter(userName).isEmpty())
            return history;
        updated.Users = history.Users + userName + QLatin1Char(';');
        names << userName;
        position = names.size() - 1;
    }
    // A longer value would not be written at all: the oldest names give way, never the one just used.
    qsizetype dropped = 0;
    // Take "a;b;c;" with c at position 2 and too long a value. One drop gives "b;c;" and LastUser
    // 1. The loop stops when dropped reaches position, so the name just used stays even if the
    // value is still too long.
    while (!fitsOneValue(updated.Users) && dropped < position)
        updated.Users = joinedNames(names.mid(++dropped));
    updated.LastUser = QString::number(position - dropped);
    return updated;
}
