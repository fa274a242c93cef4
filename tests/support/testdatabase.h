#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "data/dmwater.h"

// A fresh shop database for one test: a real SQLite file reached through the driver manager and
// the SQLite ODBC driver. The application directory (KORVANE_HOME) is a temporary folder shared by
// the test process, because the driver manager settles its ini folder once per process; each
// TestDatabase empties it, creates the database anew and installs a new data module.
class TestDatabase {
public:
    // withShippedIni: copy the shipped INI files into the application directory.
    explicit TestDatabase(bool withShippedIni = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    TDMWater& dm() { return *dataModule_; }
    static QString appDir();
    QString databasePath() const;
    // Writes a file into the application directory.
    void writeFile(const QString& name, const QByteArray& content) const;

    // The first cell of a query's first row, as text ("" when there is no row).
    QString scalar(const QString& sql);
    int count(const QString& table);
    // The first cell of every row, as text, sorted: a table's content whatever order the engine reads it in.
    QStringList sortedColumn(const QString& sql);

private:
    std::unique_ptr<TDMWater> dataModule_;
};
