#pragma once

#include <QDir>
#include <QFile>
#include <QString>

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

}  // namespace bench
