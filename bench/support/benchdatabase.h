#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/databasesetup.h"
#include "sqlitereference.h"

namespace bench {

// A fresh shop database in dir, reached as WaterDB through the driver manager; dir also serves as
// the application directory. Returns the database file's path.
inline QString CreateBenchDatabase(const QString& dir) {
    const QString dbPath = QDir(dir).filePath(QStringLiteral("data/water.db"));
    QString error;
    if (!databasesetup::CreateDatabase(dbPath, &error) || !databasesetup::WriteOdbcFiles(dir, dbPath, &error))
        qFatal("%s", qPrintable(error));
    qputenv("ODBCSYSINI", QFile::encodeName(dir));
    qputenv("KORVANE_HOME", QFile::encodeName(dir));
    return dbPath;
}

// The INI files the program ships, copied into the application directory dir.
inline void CopyShippedIniFiles(const QString& shippedDir, const QString& dir) {
    const QDir shipped(shippedDir);
    for (const QString& name : shipped.entryList({QStringLiteral("*.ini")}, QDir::Files))
        QFile::copy(shipped.filePath(name), QDir(dir).filePath(name));
}

// Widgets draw offscreen unless a platform was chosen; call before the application object exists.
inline void DrawOffscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A fresh shop in dir for a benchmark of the program's windows: the database reached as WaterDB with the
// shipped INI files beside it, and the same file opened through the SQLite C API for the reference.
inline sqlite3* OpenBenchShop(const QString& dir) {
    const QString dbPath = CreateBenchDatabase(dir);
    CopyShippedIniFiles(QStringLiteral(KORVANE_SHIPPED_DIR), dir);
    sqlite3* db = nullptr;
    Check(sqlite3_open(QFile::encodeName(dbPath).constData(), &db), db);
    return db;
}

// Writes a large fixture: the indexes dropped, fill run in one transaction with the journal off, then the
// indexes built again and the tables analysed; a fixture takes seconds, not minutes.
inline void FillWithoutIndexes(sqlite3* db, const std::function<void()>& fill) {
    const auto exec = [db](const QString& sql) {
        Check(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), db);
    };
    exec(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"));
    QStringList names;
    QStringList indexes;
    sqlite3_stmt* list = nullptr;
    Check(
        sqlite3_prepare_v2(db, "Select name, sql from sqlite_master where type = 'index' and sql is not null",
                           -1, &list, nullptr),
        db);
    while (sqlite3_step(list) == SQLITE_ROW) {
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        indexes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
    }
    sqlite3_finalize(list);
    for (const QString& name : names)
        exec(QStringLiteral("DROP INDEX ") + name);
    exec(QStringLiteral("BEGIN"));
    fill();
    exec(QStringLiteral("COMMIT"));
    for (const QString& index : indexes)
        exec(index);
    exec(QStringLiteral("ANALYZE; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL"));
}

}  // namespace bench
