/*
 * Gives each test a fresh shop database reached through ODBC. It is either a SQLite file in a
 * temporary application folder shared by the whole process, or, when KORVANE_TEST_ENGINE starts
 * with "server", one PostgreSQL database owned by this process. The first sharedDir call points
 * KORVANE_HOME and the ODBC ini variables at that folder, and the first serverDatabase call
 * creates the server database and registers its drop at exit. Each constructor empties the folder,
 * recreates the SQLite file or truncates the server tables, writes the ODBC files and installs a
 * new TDMWater. Queries go through that data module, while plant and the server side of failOn and
 * failNoMore go around it.
 */
#include "testdatabase.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "data/databasesetup.h"
#include "data/schema/catalogue.h"
#include "data/serversetup.h"
#include "data/sqltext.h"

namespace {

// The lambda runs once, on the first call, so the environment is set before any connection is
// made; if it throws, the static stays uninitialised and the next call runs it again.
QTemporaryDir& sharedDir() {
    static QTemporaryDir dir;
    static const bool prepared = [] {
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary application directory");
        qputenv("KORVANE_HOME", QFile::encodeName(dir.path()));
        qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
        qputenv("ODBCINI", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("no-user-odbc.ini"))));
        return true;
    }();
    Q_UNUSED(prepared);
    return dir;
}

// Process-wide and read only when a SQLite database's ODBC files are written, so setBusyTimeout
// affects TestDatabase objects constructed after it, not the current one.
int& busyTimeout() {
    static int milliseconds = databasesetup::ShopBusyTimeoutMs;
    return milliseconds;
}

QString& databaseName() {
    static QString name;
    return name;
}

bool overTls() {
    return qEnvironmentVariable("KORVANE_TEST_ENGINE") == QLatin1String("server-tls");
}

// Runs at process exit through atexit. WITH (FORCE) makes PostgreSQL end sessions still connected
// instead of refusing the drop, and the error text is discarded because nothing is left to report
// it to.
void dropServerDatabase() {
    QString error;
    databasesetup::RunOnServer(
        TestDatabase::adminConnection(),
        {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName())}, &error, false);
}

// This process's database on the server: created with the shop's tables at first use, dropped at exit.
const QString& serverDatabase() {
    static const QString connection = [] {
        const QString server = TestDatabase::adminConnection();
        const char* variable = overTls() ? "KORVANE_PG_TLS_SERVER" : "KORVANE_PG_SERVER";
        if (server.isEmpty()) {
            if (qEnvironmentVariableIsSet("KORVANE_PG_REQUIRED"))
                throw std::runtime_error(std::string(variable) + " names no PostgreSQL server");
            std::fprintf(stderr,
                         "SKIPPED: no PostgreSQL server for the server engine's run of these tests "
                         "(%s is not set; scripts/test starts one)\n",
                         variable);
            std::exit(77);
        }
        // Named after the process id so concurrent test processes on one server never share a
        // database, e.g. pid 4242 gives korvane_test_4242. The DROP first removes one left by an
        // earlier process with the same id that ended before its atexit handler ran.
        databaseName() = QStringLiteral("korvane_test_%1").arg(QCoreApplication::applicationPid());
        QString error;
        if (!databasesetup::RunOnServer(server,
                                        {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(databaseName()),
                                         QStringLiteral("CREATE DATABASE %1").arg(databaseName())},
                                        &error, false))
            throw std::runtime_error(error.toStdString());
        // Registered only once the database exists, so exit never drops a database this process
        // did not create.
        std::atexit(dropServerDatabase);
        // Appends a dbname keyword to the admin's libpq keyword/value string; in that format a
        // later keyword overrides an earlier one, so any dbname in the admin string is replaced.
        const QString own = server + QStringLiteral(" dbname=") + databaseName();
        if (!databasesetup::CreateServerDatabase(own, &error))
            throw std::runtime_error(error.toStdString());
        return own;
    }();
    return connection;
}

// Drops what failOn set up on the server, trigger functions and their triggers.
const QString DropFailures = QStringLiteral(
    "DO $d$ DECLARE f record; BEGIN FOR f IN SELECT proname FROM pg_proc WHERE proname LIKE 'fail\\_%' LOOP "
    "EXECUTE format('DROP FUNCTION %I() CASCADE', f.proname); END LOOP; END $d$");

// Empties the tables and restarts their numbers: a new database for the next test, quicker than creating
// one. The data module of the previous test has closed its connection, so nothing holds a lock.
void resetServerDatabase() {
    // The constructor gets here right after serverDatabase has built the database, so the first
    // call has nothing to empty; std::exchange returns true once and leaves the flag false for
    // every later test.
    static bool fresh = true;
    if (std::exchange(fresh, false))
        return;
    // All schema tables go into one TRUNCATE, which PostgreSQL accepts even where the tables
    // reference each other, unlike truncating them one at a time.
    QStringList tables;
    for (const schema::Table& table : schema::Tables())
        tables << QString::fromLatin1(table.name);
    QString error;
    // The lock timeout makes the reset fail after ten seconds rather than wait without end; the
    // account rows are inserted after the truncate, so each test starts with them.
    if (!databasesetup::RunOnServer(
            serverDatabase(),
            QStringList{
                QStringLiteral("SET LOCAL lock_timeout = '10s'"),
                // What failOn made the previous test's tables do.
                DropFailures,
                QStringLiteral("TRUNCATE %1 RESTART IDENTITY").arg(tables.join(QStringLiteral(", ")))} +
                databasesetup::AccountInserts(),
            &error))
        throw std::runtime_error(error.toStdString());
}

}  // namespace

bool TestDatabase::onServer() {
    return qEnvironmentVariable("KORVANE_TEST_ENGINE").startsWith(QLatin1String("server"));
}

QString TestDatabase::adminConnection() {
    return qEnvironmentVariable(overTls() ? "KORVANE_PG_TLS_SERVER" : "KORVANE_PG_SERVER");
}

void TestDatabase::setBusyTimeout(int milliseconds) {
    busyTimeout() = milliseconds;
}

QString TestDatabase::serverConnection() {
    return serverDatabase();
}

TestDatabase::TestDatabase(bool withShippedIni) {
    QDir dir(sharedDir().path());
    // Clears what the previous test left, such as the SQLite file and the INI files; hidden
    // entries are not listed without QDir::Hidden and so stay.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    QString error;
    if (onServer()) {
        const QString& server = serverDatabase();
        resetServerDatabase();
        if (!databasesetup::WriteServerOdbcFiles(dir.path(), server, &error))
            throw std::runtime_error(error.toStdString());
    } else if (!databasesetup::CreateDatabase(databasePath(), &error) ||
               !databasesetup::WriteOdbcFiles(dir.path(), databasePath(), &error, busyTimeout())) {
        throw std::runtime_error(error.toStdString());
    }
    if (withShippedIni) {
        // An unset variable gives an empty path, which QDir reads as the current directory;
        // QFile::copy returns false, ignored here, when the target name already exists.
        const QDir shipped(qEnvironmentVariable("KORVANE_SHIPPED_DIR"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.ini")}, QDir::Files))
            QFile::copy(shipped.filePath(name), dir.filePath(name));
    }
    dataModule_ = std::make_unique<TDMWater>();
    SetDataModule(dataModule_.get());
}

TestDatabase::~TestDatabase() {
    // Runs before dataModule_ is destroyed, since members die after the destructor body, so the
    // installed pointer never names a freed module.
    SetDataModule(nullptr);
}

QString TestDatabase::appDir() {
    return sharedDir().path();
}

QString TestDatabase::databasePath() const {
    return QDir(appDir()).filePath(QStringLiteral("data/water.db"));
}

void TestDatabase::writeFile(const QString& name, const QByteArray& content) const {
    QFile file(QDir(appDir()).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write a test file");
}

void TestDatabase::failOn(const QString& event, const QString& table, const QString& message,
                          const QString& when) {
    // Shared by every TestDatabase of the process, so trigger names never repeat: the first call
    // gives fail_1, the next fail_2.
    static int count = 0;
    const QString name = QStringLiteral("fail_%1").arg(++count);
    if (!onServer()) {
        // Example: failOn("DELETE", "T") builds CREATE TRIGGER fail_1 BEFORE DELETE ON T with no
        // WHEN clause, and its RAISE(ABORT, ...) backs out the statement that fired it.
        dataModule_->ExecSql(
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, %5); END")
                .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when,
                     QuotedStr(message)));
        return;
    }
    QString error;
    // On the server the message is raised from a plpgsql function of the same name, and the
    // condition is put in the parentheses PostgreSQL's WHEN requires.
    if (!databasesetup::RunOnServer(
            serverDatabase(),
            {QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE "
                            "EXCEPTION %2; END $f$")
                 .arg(name, QuotedStr(message)),
             QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %1()")
                 .arg(name, event, table,
                      when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when))},
            &error))
        throw std::runtime_error(error.toStdString());
}

void TestDatabase::failNoMore() {
    // SQLite's LIKE ignores case, so every trigger whose name starts with "fail" in any case is
    // dropped.
    if (!onServer()) {
        DataSet triggers;
        dataModule_->OpenQuery(triggers,
                               QStringLiteral("Select name from sqlite_master where type = 'trigger' "
                                              "and name like 'fail%'"));
        for (int row = 0; row < triggers.recordCount(); ++row)
            dataModule_->ExecSql(QStringLiteral("DROP TRIGGER ") +
                                 triggers.text(row, QStringLiteral("name")));
        return;
    }
    QString error;
    if (!databasesetup::RunOnServer(serverDatabase(), {DropFailures}, &error))
        throw std::runtime_error(error.toStdString());
}

void TestDatabase::plant(const QString& sql) {
    QString error;
    if (onServer()) {
        if (!databasesetup::RunOnServer(serverConnection(), {sql}, &error))
            throw std::runtime_error(error.toStdString());
        return;
    }
    // A separate sqlite3 connection opens the file beside the data module's ODBC connection. It
    // has no busy handler, so a lock held elsewhere makes it fail at once with SQLITE_BUSY, and
    // sqlite3_exec stops at the first failing statement.
    sqlite3* file = nullptr;
    const int opened = sqlite3_open(QFile::encodeName(databasePath()).constData(), &file);
    const int planted = opened == SQLITE_OK
                            ? sqlite3_exec(file, sql.toUtf8().constData(), nullptr, nullptr, nullptr)
                            : opened;
    // The message is read before sqlite3_close frees the handle; it is read whatever the outcome
    // but used only on failure.
    error = QString::fromUtf8(sqlite3_errmsg(file));
    sqlite3_close(file);
    if (planted != SQLITE_OK)
        throw std::runtime_error(error.toStdString());
}

QString TestDatabase::scalar(const QString& sql) {
    DataSet rows;
    dataModule_->OpenQuery(rows, sql);
    return rows.isEmpty() ? QString() : DataSet::valueText(rows.value(0, 0), rows.field(0).kind);
}

QString TestDatabase::row(const QString& sql, const QString& separator) {
    DataSet rows;
    dataModule_->OpenQuery(rows, sql);
    if (rows.isEmpty())
        return {};
    QStringList cells;
    for (int column = 0; column < rows.fieldCount(); ++column)
        cells << DataSet::valueText(rows.value(0, column), rows.field(column).kind);
    return cells.join(separator);
}

int TestDatabase::count(const QString& table) {
    return scalar(QStringLiteral("Select Count(*) AS N from ") + table).toInt();
}

QStringList TestDatabase::sortedRows(const QString& sql, const QString& separator) {
    DataSet rows;
    dataModule_->OpenQuery(rows, sql);
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < rows.fieldCount(); ++column)
            cells << DataSet::valueText(rows.value(row, column), rows.field(column).kind);
        texts << cells.join(separator);
    }
    // The sort is lexical and case-sensitive, so results compare without an ORDER BY, but "10"
    // sorts before "9".
    texts.sort();
    return texts;
}

QStringList TestDatabase::sortedColumn(const QString& sql) {
    DataSet rows;
    dataModule_->OpenQuery(rows, sql);
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row)
        texts << DataSet::valueText(rows.value(row, 0), rows.field(0).kind);
    texts.sort();
    return texts;
}
