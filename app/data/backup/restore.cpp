#include "data/backup/restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/backup/databasecopy.h"
#include "privatefiles.h"

namespace backup {

namespace {

// The engine reads a database together with these two files of the same name.
const QStringList JournalSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm")};

bool moveWithJournals(const QString& from, const QString& to, QString* error) {
    if (!QFile::rename(from, to)) {
        *error = QStringLiteral("无法把%1改名为%2").arg(from, to);
        return false;
    }
    for (const QString& suffix : JournalSuffixes)
        if (QFileInfo::exists(from + suffix) && !QFile::rename(from + suffix, to + suffix)) {
            *error = QStringLiteral("无法把%1改名为%2").arg(from + suffix, to + suffix);
            return false;
        }
    return true;
}

}  // namespace

bool RestoreDatabase(const QString& copy, const QString& database, const QDateTime& now, QString* keptAside,
                     QString* error) {
    if (!IsWholeShopDatabase(copy, error))
        return false;
    const QFileInfo target(database);
    if (!QDir().mkpath(target.absolutePath())) {
        *error = QStringLiteral("无法建立文件夹%1").arg(target.absolutePath());
        return false;
    }
    // Copied in beside the database first, so that a full disk leaves the current one in place.
    const QString incoming = database + QStringLiteral(".restoring");
    QFile::remove(incoming);
    if (!QFile::copy(copy, incoming)) {
        *error = QStringLiteral("无法把%1复制到%2").arg(copy, incoming);
        return false;
    }
    // Whatever mode the copy had, the database is its user's alone and his to write.
    privatefiles::MakeOwnerOnly(incoming);
    keptAside->clear();
    if (target.exists()) {
        const QString aside =
            target.dir().filePath(QStringLiteral("water-before-restore-%1.db")
                                      .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
        if (QFileInfo::exists(aside)) {
            *error = QStringLiteral("%1已经存在").arg(aside);
            QFile::remove(incoming);
            return false;
        }
        if (!moveWithJournals(database, aside, error)) {
            QFile::remove(incoming);
            return false;
        }
        *keptAside = aside;
    }
    if (!QFile::rename(incoming, database)) {
        *error = QStringLiteral("无法把%1改名为%2").arg(incoming, database);
        return false;
    }
    return true;
}

}  // namespace backup
