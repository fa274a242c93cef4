#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "data/dmwater.h"

// A fresh shop database for one test, reached through the driver manager: a real SQLite file through the
// SQLite ODBC driver, or, when KORVANE_TEST_ENGINE is "server", a database of this test process on the
// PostgreSQL server named by KORVANE_PG_SERVER through psqlODBC. The application directory
// (KORVANE_HOME) is a temporary folder shared by the test process, because the driver manager settles
// its ini folder once per process; each TestDatabase empties it, creates the database anew (on the
// server: empties the tables and restarts the numbers) and installs a new data module.
//
// Without a server the test process ends with code 77, which ctest counts as skipped, after printing
// why; when KORVANE_PG_REQUIRED is set it fails instead.
class TestDatabase {
public:
    // True when the tests of this process run against the server.
    static bool onServer();
    // The libpq connection string of this process's database on the server.
    static QString serverConnection();
    // The server's own connection string (KORVANE_PG_SERVER, or KORVANE_PG_TLS_SERVER when the engine is
    // "server-tls": a server reached over TCP, encrypted, with a password).
    static QString adminConnection();

    // How long the connections of the databases created after this call wait for another writer; a
    // drill that makes them wait keeps its waits short with it.
    static void setBusyTimeout(int milliseconds);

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

    // Makes an event on a table fail with the message, for every row or only where `when` (a condition on
    // NEW, without a subquery) holds: event is "INSERT", "UPDATE", "UPDATE OF <column>" or "DELETE".
    void failOn(const QString& event, const QString& table, const QString& message = QStringLiteral("boom"),
                const QString& when = QString());
    // Takes back every failure failOn set up.
    void failNoMore();

    // Runs a write straight in the engine, beside the data module, as an older program or another tool
    // may have stored it: rows the program itself would refuse to write.
    void plant(const QString& sql);
    // The first cell of a query's first row, as text ("" when there is no row).
    QString scalar(const QString& sql);
    int count(const QString& table);
    // The cells of a query's first row, as text joined by the separator ("" when there is no row): several
    // columns compared at once, in SQL that every engine reads.
    QString row(const QString& sql, const QString& separator = QStringLiteral("/"));
    // The first cell of every row, as text, sorted: a table's content whatever order the engine reads it in.
    QStringList sortedColumn(const QString& sql);
    // Every row of a query, its cells as text joined by the separator, sorted.
    QStringList sortedRows(const QString& sql, const QString& separator = QStringLiteral("|"));

private:
    std::unique_ptr<TDMWater> dataModule_;
};
