/*
 * Creates a new SQLite database file from scratch and writes the two ODBC ini files that point a
 * data source at it. CreateDatabase refuses an existing path, makes the folder and file
 * owner-only, and switches the file to WAL with full sync. It then runs the schema statements and
 * the default account inserts inside one transaction. Every statement goes through run, which
 * stops the chain at the first failure and keeps that failure's message. If anything fails, the
 * file and its -wal and -shm companions are removed. WriteOdbcFiles writes each ini file through
 * writeFile.
 */
#include "data/databasesetup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "data/embeddedengine.h"
#include "data/engineerrortext.h"
#include "data/schema/sqlite.h"
#include "data/sqltext.h"
#include "privatefiles.h"

namespace databasesetup {

namespace {

const Account accounts[] = {
    {"admin", "系统管理员", "admin"},
    {"Boss", "老板", "boss"},
};

// Callers chain calls with &&, so only the first failing statement fills *error and no later
// statement runs. The message carries the engine's text and the statement itself.
bool run(sqlite3* db, const QString& sql, QString* error) {
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    *error = QStringLiteral("建立数据库失败：%1（%2）").arg(EngineErrorText(db, rc), sql);
    return false;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed or short
// write leaves any earlier file as it was.
bool writeFile(const QString& path, const QByteArray& content, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        *error = QStringLiteral("无法写入%1：%2").arg(path, file.errorString());
        return false;
    }
    // Permissions are narrowed after commit, because the file now at path is the one the commit
    // renamed into place.
    privatefiles::MakeOwnerOnly(path);
    return true;
}

}  // namespace

const Account* DefaultAccounts(int* count) {
    *count = int(std::size(accounts));
    return accounts;
}

// Every account gets FullRights, and each value goes through QuotedStr, so a quote inside a name
// or description cannot end the literal.
QStringList AccountInserts() {
    QStringList statements;
    for (const Account& account : accounts)
        statements
            << QStringLiteral(
                   "Insert Into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) Values (%1, %2, %3, %4)")
                   .arg(QuotedStr(QString::fromUtf8(account.userName)),
                        QuotedStr(QString::fromUtf8(account.description)),
                        QuotedStr(QString::fromUtf8(account.password)), QuotedStr(QLatin1String(FullRights)));
    return statements;
}

bool CreateDatabase(const QString& databasePath, QString* error) {
    // The check runs before anything else is touched, so an existing database is never opened or
    // changed by setup.
    if (QFileInfo::exists(databasePath)) {
        *error = QStringLiteral("%1已经存在，没有改动").arg(databasePath);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(databasePath).absolutePath())) {
        *error = QStringLiteral("无法建立%1所在的文件夹").arg(databasePath);
        return false;
    }
    privatefiles::MakeOwnerOnly(QFileInfo(databasePath).absolutePath());
    PrepareEmbeddedEngine();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                        nullptr) != SQLITE_OK) {
        *error = QStringLiteral("无法建立%1：%2").arg(databasePath, EngineErrorText(db, sqlite3_errcode(db)));
        // sqlite3_open_v2 may hand back a handle even when it fails, so the handle is closed on
        // this path too.
        sqlite3_close(db);
        return false;
    }
    // Before the first write: the engine gives its journal and WAL the database file's own mode.
    privatefiles::MakeOwnerOnly(databasePath);
    // The journal mode has to be set before BEGIN, because SQLite will not change it while a
    // transaction is open.
    bool ok = run(db, QStringLiteral("PRAGMA journal_mode = WAL"), error) &&
              run(db, QStringLiteral("PRAGMA synchronous = FULL"), error) &&
              run(db, QStringLiteral("BEGIN"), error);
    // The loops keep going after a failure, but ok short-circuits each run, so nothing executes
    // once a statement has failed.
    for (const QString& statement : schema::SqliteCreateStatements())
        ok = ok && run(db, statement, error);
    for (const QString& statement : AccountInserts())
        ok = ok && run(db, statement, error);
    ok = ok && run(db, QStringLiteral("COMMIT"), error);
    // The connection is closed before any removal, so the files are no longer held open when they
    // are deleted.
    sqlite3_close(db);
    if (!ok) {
        // A half-made database would pass for a good one at the next start.
        QFile::remove(databasePath);
        QFile::remove(databasePath + QStringLiteral("-wal"));
        QFile::remove(databasePath + QStringLiteral("-shm"));
    }
    return ok;
}

// Database gets the absolute path, so the data source finds the file whatever the working
// directory. Timeout carries busyTimeoutMs, for example 5000 by default.
bool WriteOdbcFiles(const QString& directory, const QString& databasePath, QString* error,
                    int busyTimeoutMs) {
    const QByteArray odbcinst =
        "[SQLite3]\n"
        "Description=SQLite 3 ODBC driver\n"
        "Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"
        "Setup=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"
        "Threading=2\n";
    const QByteArray odbc =
        "[WaterDB]\n"
        "Description=Korvane water shop database\n"
        "Driver=SQLite3\n"
        "Database=" +
        QFile::encodeName(QFileInfo(databasePath).absoluteFilePath()) +
        "\n"
        "Timeout=" +
        QByteArray::number(busyTimeoutMs) +
        "\n"
        "JournalMode=WAL\n"
        "SyncPragma=FULL\n"
        // The driver steps through a result as it is fetched, rather than copying it whole as text
        // first: a long list costs no second copy and is read about a third faster.
        "StepAPI=1\n";
    // odbcinst.ini is written first. If that write fails, odbc.ini is not attempted. If odbc.ini
    // fails, the new odbcinst.ini stays in place.
    return writeFile(QDir(directory).filePath(QStringLiteral("odbcinst.ini")), odbcinst, error) &&
           writeFile(QDir(directory).filePath(QStringLiteral("odbc.ini")), odbc, error);
}

}  // namespace databasesetup
