/*
 * Opens SQLite files directly to check and copy the shop database. open wraps a connection with a
 * busy timeout, column reads one result column, and missingTables compares a file's tables with
 * schema::Tables. CheckShopTables classifies a file, and IsWholeShopDatabase adds an integrity
 * check first. WriteCheckedCopy snapshots the database with VACUUM INTO a ".part" file, checks
 * that file, and only then renames it to the target name.
 */
#include "data/backup/databasecopy.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <memory>

#include "data/embeddedengine.h"
#include "data/engineerrortext.h"
#include "data/schema/catalogue.h"
#include "data/sqltext.h"
#include "privatefiles.h"

namespace backup {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// Writers hold the lock for one posting; a snapshot waits that long at most.
constexpr int BusyTimeoutMs = 10000;

Database open(const QString& path, int flags, QString* error) {
    PrepareEmbeddedEngine();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // Owned before rc is checked: sqlite3_open_v2 can hand back a connection even on failure, and
    // the error text is read from it before the return closes it.
    Database db(raw);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("无法打开%1：%2").arg(path, EngineErrorText(raw, rc));
        return nullptr;
    }
    // Waits on a lock are retried for up to BusyTimeoutMs before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(db.get(), BusyTimeoutMs);
    return db;
}

// The first column of every row of a query, as text.
bool column(sqlite3* db, const char* sql, QStringList* values, QString* error) {
    sqlite3_stmt* statement = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); rc != SQLITE_OK) {
        *error = EngineErrorText(db, rc);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        values->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    // Finalized before the outcome is judged, so the statement is released on both paths while rc
    // keeps the last step's result.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        *error = EngineErrorText(db, rc);
        return false;
    }
    return true;
}

// The shop's tables the database lacks; false when its tables cannot be read.
bool missingTables(sqlite3* db, QStringList* missing, bool* noTables, QString* error) {
    QStringList tables;
    // Names are lowered on both sides, so a table whose case differs from the schema still counts
    // as present.
    if (!column(db, "Select lower(name) From sqlite_master Where type = 'table'", &tables, error))
        return false;
    const QSet<QString> present(tables.begin(), tables.end());
    for (const schema::Table& table : schema::Tables())
        if (!present.contains(QString::fromLatin1(table.name).toLower()))
            missing->append(QLatin1String(table.name));
    *noTables = tables.isEmpty();
    return true;
}

}  // namespace

ShopTables CheckShopTables(const QString& path, QString* reason) {
    const QFileInfo file(path);
    // Checks run from cheapest to dearest: existence, file kind, opening, reading the table list,
    // then the tables themselves.
    if (!file.exists()) {
        *reason = QStringLiteral("%1不存在").arg(path);
        return ShopTables::Missing;
    }
    if (!file.isFile()) {
        *reason = QStringLiteral("%1不是文件").arg(path);
        return ShopTables::Unusable;
    }
    const Database db = open(path, SQLITE_OPEN_READONLY, reason);
    if (!db)
        return ShopTables::Unusable;
    QStringList missing;
    bool noTables = false;
    if (!missingTables(db.get(), &missing, &noTables, reason)) {
        *reason = QStringLiteral("%1不能用作数据库：%2").arg(path, *reason);
        return ShopTables::Unusable;
    }
    if (noTables) {
        *reason = QStringLiteral("%1是空的，里面没有本店的数据").arg(path);
        return ShopTables::Empty;
    }
    if (!missing.isEmpty()) {
        *reason =
            QStringLiteral("%1不是本店的数据库，缺少表：%2").arg(path, missing.join(QLatin1String(", ")));
        return ShopTables::Unusable;
    }
    return ShopTables::Present;
}

bool IsWholeShopDatabase(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1不存在").arg(path);
        return false;
    }
    {
        const Database db = open(path, SQLITE_OPEN_READONLY, error);
        if (!db)
            return false;
        QStringList verdict;
        if (!column(db.get(), "PRAGMA integrity_check", &verdict, error)) {
            *error = QStringLiteral("%1不是完整的数据库：%2").arg(path, *error);
            return false;
        }
        // integrity_check answers with the single row "ok" when it finds nothing; any other rows
        // describe problems and are joined into the message.
        if (verdict != QStringList{QStringLiteral("ok")}) {
            *error = QStringLiteral("%1未通过完整性检查：%2").arg(path, verdict.join(QLatin1String("; ")));
            return false;
        }
    }
    return CheckShopTables(path, error) == ShopTables::Present;
}

bool WriteCheckedCopy(const QString& database, const QString& target, QString* error,
                      const std::atomic<bool>* stop) {
    // An existing file for the day is never overwritten.
    if (QFileInfo::exists(target)) {
        *error = QStringLiteral("%1已经存在").arg(target);
        return false;
    }
    const QString partial = target + QStringLiteral(".part");
    // VACUUM INTO refuses a target that exists and is not empty, so a leftover from an interrupted
    // run is removed first.
    QFile::remove(partial);
    bool ok = false;
    {
        const Database db = open(database, SQLITE_OPEN_READONLY, error);
        if (db) {
            // The handler runs every 1000 virtual-machine steps; returning 1 once stop is set
            // interrupts the VACUUM, which then fails.
            if (stop)
                sqlite3_progress_handler(
                    db.get(), 1000,
                    [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
                    const_cast<std::atomic<bool>*>(stop));
            // One read transaction: the snapshot holds every committed posting whole, whatever
            // other connections write meanwhile.
            const QString sql = QStringLiteral("VACUUM INTO %1").arg(QuotedStr(partial));
            const int rc = sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
            ok = rc == SQLITE_OK;
            if (!ok)
                *error = QStringLiteral("复制数据库失败：%1").arg(EngineErrorText(db.get(), rc));
        }
    }
    // A stop set after VACUUM finished still discards the copy.
    if (ok && stop && stop->load()) {
        *error = QStringLiteral("复制数据库被中止");
        ok = false;
    }
    // A copy holds everything the database does: its user's alone, like the database.
    if (ok)
        privatefiles::MakeOwnerOnly(partial);
    if (ok && BeforeCopyCheck)
        BeforeCopyCheck(partial);
    ok = ok && IsWholeShopDatabase(partial, error);
    // Only a checked file gets the day's name, and CopiesIn counts only that exact name, so a
    // leftover ".part" file never counts as a copy.
    if (ok && !QFile::rename(partial, target)) {
        *error = QStringLiteral("无法把%1改名为%2").arg(partial, target);
        ok = false;
    }
    // Whichever step failed, the partial file is removed.
    if (!ok)
        QFile::remove(partial);
    return ok;
}

}  // namespace backup
