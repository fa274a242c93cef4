/*
 * Makes one backup copy per day on a worker thread and reports its end on the object's own thread.
 * start launches the worker, which creates the folder, writes and checks the copy, rotates old
 * copies on success and queues onFinished. onFinished joins the worker. For a failure not yet told
 * today, it records the day in a marker file and emits failureToReport.
 */
#include "data/backup/dailybackup.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "clock.h"
#include "config/appdir.h"
#include "data/backup/backupset.h"
#include "data/backup/databasecopy.h"
#include "data/dmwater.h"
#include "privatefiles.h"

namespace {

// The day of the last failure the operator was told of.
QString failureMarker(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("last-failure"));
}

bool toldToday(const QString& folder, const QDate& today) {
    // A missing or unreadable marker counts as not told.
    QFile marker(failureMarker(folder));
    return marker.open(QIODevice::ReadOnly) &&
           marker.readAll().trimmed() == today.toString(Qt::ISODate).toLatin1();
}

void rememberTold(const QString& folder, const QDate& today) {
    QSaveFile marker(failureMarker(folder));
    if (marker.open(QIODevice::WriteOnly)) {
        marker.write(today.toString(Qt::ISODate).toLatin1());
        marker.commit();
    }
}

}  // namespace

DailyBackup::DailyBackup(QObject* parent) : QObject(parent) {}

DailyBackup::~DailyBackup() {
    // Closing the program does not wait for a long copy; the next logon makes it again.
    stop_ = true;
    // When no copy was started, or onFinished already joined the worker, joinable is false and
    // nothing waits.
    if (worker_.joinable())
        worker_.join();
}

QString DailyBackup::backupFolder() {
    return AppFilePath(QStringLiteral("backup"));
}

bool DailyBackup::startAtLogon() {
    const QString database = DataModule().EmbeddedDatabaseFile();
    if (database.isEmpty())
        return false;
    return start(database, backupFolder(), Today());
}

bool DailyBackup::start(const QString& database, const QString& folder, const QDate& today) {
    // A second start while a copy is running, or once today's file exists, starts nothing.
    if (running() || !backup::CopyDue(folder, today))
        return false;
    worker_ = std::thread([this, database, folder, today] {
        QString reason;
        bool ok = QDir().mkpath(folder);
        if (ok)
            privatefiles::MakeOwnerOnly(folder);
        else
            reason = QStringLiteral("无法建立备份文件夹%1").arg(folder);
        // Rotation follows only a checked copy, so a failed day never removes older copies.
        ok = ok && backup::WriteCheckedCopy(database, QDir(folder).filePath(backup::CopyFileName(today)),
                                            &reason, &stop_);
        if (ok)
            backup::Rotate(folder, today);
        // Queued to this object, so onFinished and both signals run on the thread this object
        // lives on rather than the worker.
        QMetaObject::invokeMethod(
            this, [this, ok, reason, folder, today] { onFinished(ok, reason, folder, today); },
            Qt::QueuedConnection);
    });
    return true;
}

void DailyBackup::onFinished(bool ok, const QString& reason, const QString& folder, const QDate& today) {
    // The worker queued this call as its last step, so the join returns promptly and running()
    // becomes false.
    worker_.join();
    if (ok) {
        // Success clears the marker, so a later failure, even on the same day, is told again.
        QFile::remove(failureMarker(folder));
    } else if (!toldToday(folder, today)) {
        rememberTold(folder, today);
        emit failureToReport(QStringLiteral("数据库备份失败：") + reason);
    }
    emit finished(ok, reason);
}
