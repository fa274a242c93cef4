#include "data/backup/restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/backup/databasecopy.h"
#include "data/backup/databasefiles.h"
#include "privatefiles.h"

namespace backup {

namespace {

bool refuse(const QString& reason, QString* error) {
    *error = reason + QStringLiteral("\n数据库没有改动。");
    return false;
}

// The copy could not take the database's place: the database that was moved aside goes back.
bool putBack(const QString& reason, const QString& aside, const QString& database, QString* error) {
    QString why;
    if (MoveWithJournals(aside, database, &why)) {
        *error = reason + QStringLiteral("\n原数据库曾被移开，现已放回原处。");
    } else {
        *error =
            reason + QStringLiteral("\n原数据库已改名为%1，未能放回原处（%2）。请把它改名为%3后再启动程序。")
                         .arg(aside, why, database);
    }
    return false;
}

}  // namespace

bool RestoreDatabase(const QString& copy, const QString& database, const QDateTime& now, QString* keptAside,
                     QString* error) {
    keptAside->clear();
    QString reason;
    if (!IsWholeShopDatabase(copy, &reason))
        return refuse(reason, error);
    const QFileInfo target(database);
    if (!QDir().mkpath(target.absolutePath()))
        return refuse(QStringLiteral("无法建立文件夹%1").arg(target.absolutePath()), error);
    // Copied in beside the database first, so that a full disk leaves the current one in place.
    const QString incoming = database + QStringLiteral(".restoring");
    QFile::remove(incoming);
    if (!QFile::copy(copy, incoming)) {
        QFile::remove(incoming);
        return refuse(QStringLiteral("无法把%1复制到%2").arg(copy, incoming), error);
    }
    // Whatever mode the copy had, the database is its user's alone and his to write.
    privatefiles::MakeOwnerOnly(incoming);
    QString aside;
    if (target.exists()) {
        aside = target.dir().filePath(QStringLiteral("water-before-restore-%1.db")
                                          .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
        if (!MoveWithJournals(database, aside, &reason)) {
            QFile::remove(incoming);
            return refuse(reason, error);
        }
    }
    if (FailPuttingCopyInPlace || !QFile::rename(incoming, database)) {
        reason = QStringLiteral("无法把%1改名为%2").arg(incoming, database);
        QFile::remove(incoming);
        return aside.isEmpty() ? refuse(reason, error) : putBack(reason, aside, database, error);
    }
    *keptAside = aside;
    return true;
}

}  // namespace backup
