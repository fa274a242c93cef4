/*
 * Prepares and maintains the installed program's data folder. Prepare makes the folder, copies the
 * INI templates that are not there yet, creates the database file when it is missing and writes
 * the ODBC files last, so an existing odbc.ini marks a finished setup. PrepareAtStart wraps
 * Prepare for start-up and shows CreatedMessage after a first start. MakePrivate narrows the
 * rights on an existing folder and sums up the result in one status-bar note.
 */
#include "startup/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "config/korvanesettings.h"
#include "data/databasesetup.h"
#include "privatefiles.h"
#include "ui/messageservice.h"

namespace datafolder {

namespace {

// Copies only *.ini files and skips any target that already exists, so a rerun after an
// interrupted start keeps what it copied. It stops at the first failed copy with both paths in the
// error and leaves earlier copies in place.
bool copyTemplates(const QDir& from, const QDir& to, QString* error) {
    for (const QString& name : from.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        const QString target = to.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(from.filePath(name), target)) {
            *error = QStringLiteral("无法复制%1到%2").arg(from.filePath(name), target);
            return false;
        }
        // The templates are read-only and readable by all under the prefix; the operator's copies are
        // his alone, to read and to change.
        privatefiles::MakeOwnerOnly(target);
    }
    return true;
}

}  // namespace

Outcome Prepare(const QString& folder, const QString& templates, QString* error) {
    if (templates.isEmpty())
        return Outcome::AlreadyReady;
    const QDir dir(folder);
    // odbc.ini is written last: a first start that was cut short is completed by the next one.
    if (QFileInfo::exists(dir.filePath(QStringLiteral("odbc.ini"))))
        return Outcome::AlreadyReady;
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("无法建立数据文件夹%1").arg(folder);
        return Outcome::Failed;
    }
    // The folder is made owner-only before anything is written into it.
    privatefiles::MakeOwnerOnly(folder);
    if (!copyTemplates(QDir(templates), dir, error))
        return Outcome::Failed;
    const QString database = dir.filePath(QStringLiteral("data/water.db"));
    // An existing database file is kept, for example one left by an earlier start that stopped
    // before odbc.ini was written.
    if (!QFileInfo::exists(database) && !databasesetup::CreateDatabase(database, error))
        return Outcome::Failed;
    if (!databasesetup::WriteOdbcFiles(folder, database, error))
        return Outcome::Failed;
    return Outcome::Created;
}

QString CreatedMessage(const QString& folder) {
    return QStringLiteral(
               "数据文件夹已建立：%1\n配置文件和数据库都在这里，每日备份在其中的backup文件夹。\n"
               "第一次登录请用用户admin，密码admin；登录后请修改密码。")
        .arg(QDir::toNativeSeparators(folder));
}

QString MakePrivate(const QString& folder, const QString& templates) {
    if (templates.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const privatefiles::Tightening done = privatefiles::TightenFolder(folder);
    QString note;
    // The two parts are joined with ；, so a folder where 3 items changed and one failed yields
    // both sentences in one note.
    if (done.changed > 0)
        note = QStringLiteral("数据文件夹%1原来其他用户也能读取，已改为只有本用户能读写（%2项）")
                   .arg(QDir::toNativeSeparators(folder))
                   .arg(done.changed);
    if (!done.failures.isEmpty())
        note += (note.isEmpty() ? QString() : QStringLiteral("；")) +
                QStringLiteral("无法改为只有本用户能读写：") + done.failures.join(QStringLiteral("，"));
    return note;
}

Outcome PrepareAtStart(const QString& folder, const QString& templates, QTextStream& out, QString* error) {
    const Outcome outcome = Prepare(folder, templates, error);
    if (outcome == Outcome::Failed)
        return outcome;
    // The caption is loaded before the first box below, so that box already uses it; a failed
    // preparation returns before loading it.
    LoadApplicationTitle();
    if (outcome == Outcome::Created) {
        // Printed before the box holds the start-up, for whoever started the program from a terminal.
        out << "Korvane: " << CreatedMessage(folder) << "\n";
        out.flush();
        ShowInfo(CreatedMessage(folder));
    }
    return outcome;
}

QString LockFilePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("korvane.lock"));
}

}  // namespace datafolder
