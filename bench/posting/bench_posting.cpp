// Water postings per second through PostNewOrder, beside the very same statements run through the
// SQLite C API in one transaction per posting on a database created the same way, and the ratio.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "capirun.h"
#include "data/databasesetup.h"
#include "data/dmwater.h"
#include "sales/posting/orderposting.h"
#include "sqlitereference.h"
#include "waterworkload.h"

namespace {

// Measures water postings per second. Each round builds 300 orders and posts them through
// PostNewOrder on one database while the data module logs the engine statements. It then replays
// those statements through the SQLite C API on a second database created the same way, one
// BEGIN/COMMIT per posting. The best round on each side sets its rate, and the printed ratio is
// compared with Limit.
constexpr int PostingsPerRound = 300;
constexpr int Rounds = 5;
// The printed ratio capiRate / odbcRate equals bestOdbc / bestCapi: 0.25 s against 0.2 s gives
// 1.25, over this limit.
constexpr double Limit = 1.2;

bool createDatabase(const QString& path) {
    QString error;
    if (!databasesetup::CreateDatabase(path, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString odbcPath = QDir(dir.path()).filePath(QStringLiteral("data/water.db"));
    const QString capiPath = QDir(dir.path()).filePath(QStringLiteral("data/capi.db"));
    QString error;
    if (!createDatabase(odbcPath) || !createDatabase(capiPath) ||
        !databasesetup::WriteOdbcFiles(dir.path(), odbcPath, &error))
        qFatal("cannot create the databases %s", qPrintable(error));
    // The environment is set after the ODBC files are written and before the data module is
    // constructed.
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("KORVANE_HOME", QFile::encodeName(dir.path()));

    TDMWater dm;
    SetDataModule(&dm);
    sqlite3* db = nullptr;
    bench::Check(sqlite3_open(QFile::encodeName(capiPath).constData(), &db), db);
    bench::Check(sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db);
    // Each seed statement goes to both databases, so both sides' postings start from the same
    // rows.
    for (const char* sql : bench::WaterShopSeed) {
        dm.ExecSql(QString::fromUtf8(sql));
        bench::Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    }

    // Starting far above any real time makes the first round's result the best so far.
    double bestOdbc = 1e300;
    double bestCapi = 1e300;
    int posted = 0;
    for (int round = 0; round < Rounds; ++round) {
        // The statements of this round, as the postings sent them, replayed on the C API side.
        dm.clearStatementLog();
        // The log is cleared and switched on for just this round's postings, so the replay below
        // runs exactly the statements this round sent.
        dm.setStatementLogging(true);
        // The orders as the window hands them over, made before the clock starts.
        QVector<OrderEntry> orders;
        // posted offsets the order numbers, so every round posts new orders instead of repeating
        // earlier ones.
        for (int i = 0; i < PostingsPerRound; ++i)
            orders.append(bench::WaterOrder(posted + i));
        QElapsedTimer timer;
        timer.start();
        for (const OrderEntry& order : orders) {
            if (!PostNewOrder(order))
                qFatal("a posting failed");
        }
        bestOdbc = std::min(bestOdbc, timer.nsecsElapsed() / 1e9);
        dm.setStatementLogging(false);
        posted += PostingsPerRound;

        // The log is split into one statement group per posting, and each group runs in its own
        // transaction to match one posting each.
        const QVector<QVector<QByteArray>> postings = bench::SplitIntoPostings(dm.engineStatementLog());
        timer.restart();
        for (const QVector<QByteArray>& statements : postings) {
            RunSqlite(db, "BEGIN");
            for (const QByteArray& sql : statements)
                RunSqlite(db, sql);
            RunSqlite(db, "COMMIT");
        }
        bestCapi = std::min(bestCapi, timer.nsecsElapsed() / 1e9);
    }
    sqlite3_close(db);

    const double odbcRate = PostingsPerRound / bestOdbc;
    const double capiRate = PostingsPerRound / bestCapi;
    out << QStringLiteral("water postings (13 statements, one transaction each), best of %1 rounds of %2:\n")
               .arg(Rounds)
               .arg(PostingsPerRound);
    out << QStringLiteral("  PostNewOrder through ODBC: %1 postings/s\n").arg(odbcRate, 0, 'f', 0);
    out << QStringLiteral("  same statements, SQLite C API: %1 postings/s\n").arg(capiRate, 0, 'f', 0);
    out << QStringLiteral("  time ratio %1 (limit %2)\n")
               .arg(capiRate / odbcRate, 0, 'f', 2)
               .arg(Limit, 0, 'f', 1);
    return 0;
}
