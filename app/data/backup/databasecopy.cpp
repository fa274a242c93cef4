#include "data/backup/databasecopy.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <memory>

#include "data/embeddedengine.h"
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
    Database db(raw);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("无法打开%1：%2").arg(path, QString::fromUtf8(sqlite3_errmsg(raw)));
        return nullptr;
    }
    sqlite3_busy_timeout(db.get(), BusyTimeoutMs);
    return db;
}

// The first column of every row of a query, as text.
bool column(sqlite3* db, const char* sql, QStringList* values, QString* error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        values->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

}  // namespace

bool IsWholeShopDatabase(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1不存在").arg(path);
        return false;
    }
    const Database db = open(path, SQLITE_OPEN_READONLY, error);
    if (!db)
        return false;
    QStringList verdict;
    if (!column(db.get(), "PRAGMA integrity_check", &verdict, error)) {
        *error = QStringLiteral("%1不是完整的数据库：%2").arg(path, *error);
        return false;
    }
    if (verdict != QStringList{QStringLiteral("ok")}) {
        *error = QStringLiteral("%1未通过完整性检查：%2").arg(path, verdict.join(QLatin1String("; ")));
        return false;
    }
    QStringList tables;
    if (!column(db.get(), "Select lower(name) From sqlite_master Where type = 'table'", &tables, error))
        return false;
    const QSet<QString> present(tables.begin(), tables.end());
    QStringList missing;
    for (const schema::Table& table : schema::Tables())
        if (!present.contains(QString::fromLatin1(table.name).toLower()))
            missing.append(QLatin1String(table.name));
    if (!missing.isEmpty()) {
        *error =
            QStringLiteral("%1不是本店的数据库，缺少表：%2").arg(path, missing.join(QLatin1String(", ")));
        return false;
    }
    return true;
}

bool WriteCheckedCopy(const QString& database, const QString& target, QString* error,
                      const std::atomic<bool>* stop) {
    if (QFileInfo::exists(target)) {
        *error = QStringLiteral("%1已经存在").arg(target);
        return false;
    }
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    bool ok = false;
    {
        const Database db = open(database, SQLITE_OPEN_READONLY, error);
        if (db) {
            if (stop)
                sqlite3_progress_handler(
                    db.get(), 1000,
                    [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
                    const_cast<std::atomic<bool>*>(stop));
            // One read transaction: the snapshot holds every committed posting whole, whatever
            // other connections write meanwhile.
            const QString sql = QStringLiteral("VACUUM INTO %1").arg(QuotedStr(partial));
            char* message = nullptr;
            ok = sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
            if (!ok)
                *error = QStringLiteral("复制数据库失败：%1").arg(QString::fromUtf8(message ? message : ""));
            sqlite3_free(message);
        }
    }
    if (ok && stop && stop->load()) {
        *error = QStringLiteral("复制数据库被中止");
        ok = false;
    }
    // A copy holds everything the database does: its user's alone, like the database.
    if (ok)
        privatefiles::MakeOwnerOnly(partial);
    ok = ok && IsWholeShopDatabase(partial, error);
    if (ok && !QFile::rename(partial, target)) {
        *error = QStringLiteral("无法把%1改名为%2").arg(partial, target);
        ok = false;
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}

}  // namespace backup
