/*
 * Renames a database file together with whichever -wal and -shm files sit beside it, so that the
 * engine never finds a database without its journals. If a journal cannot follow, the renames
 * already done are undone. SetAside only builds a dated name beside the file and leaves every
 * check and rollback to MoveWithJournals.
 */
#include "data/backup/databasefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace backup {

namespace {

const QStringList JournalSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm")};

QString renameFailure(const QString& from, const QString& to) {
    return QStringLiteral("无法把%1改名为%2").arg(from, to);
}

}  // namespace

bool MoveWithJournals(const QString& from, const QString& to, QString* error) {
    // An occupied target is refused before anything moves, so the message names the file in the
    // way rather than a bare rename failure.
    if (QFileInfo::exists(to)) {
        *error = QStringLiteral("%1已经存在").arg(to);
        return false;
    }
    if (!QFile::rename(from, to)) {
        *error = renameFailure(from, to);
        return false;
    }
    QStringList moved;
    for (const QString& suffix : JournalSuffixes) {
        if (!QFileInfo::exists(from + suffix))
            continue;
        if (!QFile::rename(from + suffix, to + suffix)) {
            *error = renameFailure(from + suffix, to + suffix);
            // The rollback moves back only the journals already moved and then the main file;
            // these renames back go unchecked, and error keeps the first failure.
            for (const QString& back : moved)
                QFile::rename(to + back, from + back);
            QFile::rename(to, from);
            return false;
        }
        moved << suffix;
    }
    return true;
}

bool SetAside(const QString& database, const QString& label, const QDateTime& now, QString* aside,
              QString* error) {
    // The database path itself is the prefix: a.db with label broken becomes
    // a.db.broken-yyyyMMdd-HHmmss in the same folder.
    const QString name =
        QStringLiteral("%1.%2-%3").arg(database, label, now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    if (!MoveWithJournals(database, name, error))
        return false;
    *aside = name;
    return true;
}

}  // namespace backup
