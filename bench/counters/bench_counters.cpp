// Postings per second on the embedded file and on a PostgreSQL server: one counter posting through the
// data module beside the very same statements through the engine's own C library (SQLite's C API,
// libpq), one transaction each; then one and two counters (korvane-postdrill processes) posting the
// drill's mixed orders side by side into one database. On the server also the one counter's statements
// through libpq from one and from two processes, each into a database of its own, which tells the
// program's share from the machine's; and on the benchmark's own server the drills with each counter and
// the server process serving it kept on a core of their own, as when each counter is a machine of its
// own and does not take the server's cores. Prints the rates and their ratios.
//
// The server is the one KORVANE_PG_SERVER names, or else a throwaway cluster with durable commits that
// the benchmark starts and stops itself.

#include <libpq-fe.h>
#include <sched.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

#include "capirun.h"
#include "data/databasesetup.h"
#include "data/dmwater.h"
#include "data/serversetup.h"
#include "sales/posting/orderposting.h"
#include "sqlitereference.h"
#include "waterworkload.h"

namespace {

constexpr int PostingsPerRound = 300;
constexpr int Rounds = 3;
constexpr int DrillOrders = 1000;
constexpr int DrillRounds = 3;
constexpr double ClientLimit = 1.5;
constexpr double TwoCountersTarget = 1.5;

[[noreturn]] void fail(const QString& what) {
    qFatal("%s", qPrintable(what));
}

// The engine's own client, running statements as the data module sends them to the engine.
class Reference {
public:
    virtual ~Reference() = default;
    virtual void run(const QByteArray& sql) = 0;
    virtual QByteArray begin() const = 0;
};

class SqliteReference : public Reference {
public:
    explicit SqliteReference(const QString& path) {
        bench::Check(sqlite3_open(QFile::encodeName(path).constData(), &db_), db_);
        bench::Check(sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db_);
    }
    ~SqliteReference() override { sqlite3_close(db_); }
    void run(const QByteArray& sql) override { RunSqlite(db_, sql); }
    QByteArray begin() const override { return "BEGIN IMMEDIATE"; }

private:
    sqlite3* db_ = nullptr;
};

class ServerReference : public Reference {
public:
    explicit ServerReference(const QString& connection) : db_(PQconnectdb(connection.toUtf8().constData())) {
        if (PQstatus(db_) != CONNECTION_OK)
            fail(QString::fromUtf8(PQerrorMessage(db_)));
        PQsetClientEncoding(db_, "UTF8");
    }
    ~ServerReference() override { PQfinish(db_); }
    void run(const QByteArray& sql) override {
        PGresult* result = PQexec(db_, sql.constData());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            fail(QString::fromUtf8(PQerrorMessage(db_)) + QString::fromUtf8(sql));
        for (int r = 0; r < PQntuples(result); ++r)
            for (int c = 0; c < PQnfields(result); ++c)
                PQgetvalue(result, r, c);
        PQclear(result);
    }
    QByteArray begin() const override { return "BEGIN ISOLATION LEVEL SERIALIZABLE"; }

private:
    PGconn* db_;
};

// One transaction each.
void runPostings(Reference& lib, const QVector<QVector<QByteArray>>& postings) {
    for (const QVector<QByteArray>& statements : postings) {
        lib.run(lib.begin());
        for (const QByteArray& sql : statements)
            lib.run(sql);
        lib.run("COMMIT");
    }
}

// In the child process: postings through the data module, then their statements through the C library.
// Every posting's statements, as the engine received them, go to `statementsFile` (one per line, each
// posting beginning with its order's insert).
int measureOneCounter(const QString& engine, const QString& reference, const QString& statementsFile) {
    QFile statementsOut(statementsFile);
    if (!statementsOut.open(QIODevice::WriteOnly))
        fail(statementsFile + QStringLiteral(": ") + statementsOut.errorString());
    TDMWater dm;
    SetDataModule(&dm);
    std::unique_ptr<Reference> lib;
    if (engine == QLatin1String("server"))
        lib = std::make_unique<ServerReference>(reference);
    else
        lib = std::make_unique<SqliteReference>(reference);
    for (const char* sql : bench::WaterShopSeed) {
        dm.ExecSql(QString::fromUtf8(sql));
        lib->run(sql);
    }
    double bestOdbc = 1e300, bestLib = 1e300;
    int posted = 0;
    for (int round = 0; round < Rounds; ++round) {
        dm.clearStatementLog();
        dm.setStatementLogging(true);
        // The orders as the window hands them over, made before the clock starts.
        QVector<OrderEntry> orders;
        for (int i = 0; i < PostingsPerRound; ++i)
            orders.append(bench::WaterOrder(posted + i));
        QElapsedTimer timer;
        timer.start();
        for (const OrderEntry& order : orders)
            if (!PostNewOrder(order))
                fail(QStringLiteral("a posting failed"));
        bestOdbc = std::min(bestOdbc, timer.nsecsElapsed() / 1e9);
        dm.setStatementLogging(false);
        posted += PostingsPerRound;

        // The statements as the engine received them.
        for (const QString& sql : dm.engineStatementLog()) {
            if (sql.contains(QLatin1Char('\n')))
                fail(QStringLiteral("a statement of several lines: ") + sql);
            statementsOut.write(sql.toUtf8() + '\n');
        }
        const QVector<QVector<QByteArray>> postings = bench::SplitIntoPostings(dm.engineStatementLog());
        timer.restart();
        runPostings(*lib, postings);
        bestLib = std::min(bestLib, timer.nsecsElapsed() / 1e9);
    }
    QTextStream(stdout) << "odbc " << PostingsPerRound / bestOdbc << " lib " << PostingsPerRound / bestLib
                        << "\n";
    return 0;
}

QVector<QVector<QByteArray>> readPostings(const QString& statementsFile) {
    QFile in(statementsFile);
    if (!in.open(QIODevice::ReadOnly))
        fail(statementsFile + QStringLiteral(": ") + in.errorString());
    return bench::SplitIntoPostings(
        QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

// In the child process: a counter that sends the recorded statements through libpq into a freshly seeded
// database, once "go" comes on standard input, one transaction per posting.
int replayPostings(const QString& connection, const QString& statementsFile) {
    const QVector<QVector<QByteArray>> postings = readPostings(statementsFile);
    ServerReference lib(connection);
    for (const char* sql : bench::WaterShopSeed)
        lib.run(sql);
    QTextStream(stdout) << "ready" << Qt::endl;
    QTextStream(stdin).readLine();
    runPostings(lib, postings);
    return 0;
}

QProcessEnvironment environmentFor(const QString& appDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVANE_HOME", appDir);
    env.insert("ODBCSYSINI", appDir);
    env.insert("ODBCINI", QDir(appDir).filePath("no-user-odbc.ini"));
    return env;
}

// A shop database for one measurement, named WaterDB in the application directory; `reference` gets the
// path or connection string of a second, identical one for the C library.
void prepareShop(const QString& engine, const QString& server, const QString& appDir, const QString& name,
                 QString* reference) {
    QString error;
    QDir().mkpath(appDir);
    if (engine == QLatin1String("server")) {
        const QString own = server + QStringLiteral(" dbname=") + name;
        const QString ref = server + QStringLiteral(" dbname=") + name + QStringLiteral("_ref");
        for (const QString& db : {name, name + QStringLiteral("_ref")})
            if (!databasesetup::RunOnServer(server,
                                            {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db),
                                             QStringLiteral("CREATE DATABASE %1").arg(db)},
                                            &error, false))
                fail(error);
        if (!databasesetup::CreateServerDatabase(own, &error) ||
            !databasesetup::CreateServerDatabase(ref, &error) ||
            !databasesetup::WriteServerOdbcFiles(appDir, own, &error))
            fail(error);
        *reference = ref;
        return;
    }
    const QString path = QDir(appDir).filePath(QStringLiteral("data/water.db"));
    *reference = QDir(appDir).filePath(QStringLiteral("data/reference.db"));
    if (!databasesetup::CreateDatabase(path, &error) || !databasesetup::CreateDatabase(*reference, &error) ||
        !databasesetup::WriteOdbcFiles(appDir, path, &error))
        fail(error);
}

QString runProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        fail(program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct DrillRun {
    double rate = 0;        // postings per second, all counters together
    qlonglong refused = 0;  // postings refused after their retries and posted again
};

// Keeps a process, and the processes it forks from now on, on one core; any core again when -1.
void keepOnCore(pid_t pid, int core) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (core < 0 ? c < QThread::idealThreadCount() : c == core)
            CPU_SET(c, &cores);
    if (sched_setaffinity(pid, sizeof cores, &cores) != 0)
        fail(QStringLiteral("cannot keep process %1 on core %2: %3")
                 .arg(pid)
                 .arg(core)
                 .arg(QString::fromLocal8Bit(strerror(errno))));
}

// `counters` drills side by side, each posting DrillOrders orders: in the one shop they share, or each
// in a shop of its own in the same database. With `postmaster`, each drill and the server process that
// serves it share a core of their own (the server forks it from the postmaster as the drill connects).
DrillRun drillRun(const QString& appDir, int counters, bool ownShops, pid_t postmaster = 0) {
    const auto shopArguments = [&](int counter) {
        return ownShops ? QStringList{"--shop", QString::number(counter + 1)} : QStringList();
    };
    for (int i = 0; i < (ownShops ? counters : 1); ++i)
        runProcess(QStringLiteral(DRILL_PROGRAM), QStringList{"--orders", "0"} + shopArguments(i),
                   environmentFor(appDir));
    std::vector<std::unique_ptr<QProcess>> drills;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < counters; ++i) {
        const int core = i % QThread::idealThreadCount();
        drills.push_back(std::make_unique<QProcess>());
        drills.back()->setProcessEnvironment(environmentFor(appDir));
        if (postmaster) {
            keepOnCore(postmaster, core);
            drills.back()->setChildProcessModifier([core] { keepOnCore(0, core); });
        }
        drills.back()->start(QStringLiteral(DRILL_PROGRAM),
                             QStringList{"--orders", QString::number(DrillOrders)} + shopArguments(i));
        // Connected once it says so.
        if (postmaster && !(drills.back()->waitForReadyRead(60000) && drills.back()->canReadLine()))
            fail(QStringLiteral("a drill did not start: ") +
                 QString::fromUtf8(drills.back()->readAllStandardError()));
    }
    if (postmaster)
        keepOnCore(postmaster, -1);
    DrillRun run;
    for (const auto& drill : drills) {
        if (!drill->waitForFinished(600000) || drill->exitCode() != 0)
            fail(QStringLiteral("a drill failed: ") + QString::fromUtf8(drill->readAllStandardError()));
        // "posted <count> refused <count>"
        run.refused +=
            QString::fromUtf8(drill->readAllStandardOutput()).trimmed().section(' ', -1).toLongLong();
    }
    run.rate = counters * DrillOrders / (timer.nsecsElapsed() / 1e9);
    return run;
}

// `counters` libpq processes side by side, each replaying the recorded statements into a freshly seeded
// database of its own on the server: two counters that share nothing but the server. Postings per
// second, all of them together, from the moment all are connected and seeded.
double replayRun(const QString& server, const QString& statementsFile, int counters) {
    const int postings = readPostings(statementsFile).size();
    std::vector<std::unique_ptr<QProcess>> replays;
    for (int i = 0; i < counters; ++i) {
        const QString name = QStringLiteral("bench_replay_%1").arg(i);
        QString error;
        if (!databasesetup::RunOnServer(server,
                                        {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name),
                                         QStringLiteral("CREATE DATABASE %1").arg(name)},
                                        &error, false) ||
            !databasesetup::CreateServerDatabase(server + QStringLiteral(" dbname=") + name, &error))
            fail(error);
        replays.push_back(std::make_unique<QProcess>());
        replays.back()->start(QCoreApplication::applicationFilePath(),
                              {"--replay", server + QStringLiteral(" dbname=") + name, statementsFile});
        if (!(replays.back()->waitForReadyRead(60000) && replays.back()->canReadLine()))
            fail(QStringLiteral("a replay did not start: ") +
                 QString::fromUtf8(replays.back()->readAllStandardError()));
    }
    QElapsedTimer timer;
    timer.start();
    for (const auto& replay : replays)
        replay->write("go\n");
    for (const auto& replay : replays)
        if (!replay->waitForFinished(600000) || replay->exitCode() != 0)
            fail(QStringLiteral("a replay failed: ") + QString::fromUtf8(replay->readAllStandardError()));
    return counters * postings / (timer.nsecsElapsed() / 1e9);
}

// The throwaway cluster's postmaster; 0 without one.
pid_t postmasterOf(const QString& clusterDir) {
    if (clusterDir.isEmpty())
        return 0;
    QFile pidFile(QDir(clusterDir).filePath(QStringLiteral("data/postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("no postmaster.pid in ") + clusterDir);
    return pid_t(pidFile.readLine().trimmed().toLong());
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--one-counter"))
        return measureOneCounter(args[2], args[3], args[4]);
    if (args.size() == 4 && args[1] == QLatin1String("--replay"))
        return replayPostings(args[2], args[3]);

    QTextStream out(stdout);
    QString server = qEnvironmentVariable("KORVANE_PG_SERVER");
    QString clusterDir;
    if (server.isEmpty()) {
        const QString lines = runProcess(QStringLiteral(PGCLUSTER_SCRIPT), {"start", "--durable"},
                                         QProcessEnvironment::systemEnvironment());
        for (const QString& line : lines.split('\n')) {
            const QString value = line.section('=', 1).remove('\'');
            if (line.startsWith(QLatin1String("export KORVANE_PG_SERVER=")))
                server = value;
            else if (line.startsWith(QLatin1String("export KORVANE_PG_DIR=")))
                clusterDir = value;
        }
    }
    out << "postings per second; one counter: water orders through the data module vs the same statements "
           "through the engine's C library, best of "
        << Rounds << " rounds of " << PostingsPerRound << "; counters: korvane-postdrill processes, "
        << DrillOrders << " mixed orders each, best of " << DrillRounds << " runs\n";
    for (const QString& engine : {QStringLiteral("embedded"), QStringLiteral("server")}) {
        QTemporaryDir one, drills;
        QString reference, unused;
        const QString statementsFile = one.filePath(QStringLiteral("statements.sql"));
        prepareShop(engine, server, one.path(), QStringLiteral("bench_one"), &reference);
        const QStringList rates =
            runProcess(QCoreApplication::applicationFilePath(),
                       {"--one-counter", engine == QLatin1String("server") ? "server" : "embedded", reference,
                        statementsFile},
                       environmentFor(one.path()))
                .split(' ');
        const double odbc = rates.value(1).toDouble(), lib = rates.value(3).toDouble();
        // The best of DrillRounds runs, each into a fresh shop; the refusals of all of them.
        const auto bestDrill = [&](const QString& name, int counters, bool ownShops, pid_t postmaster) {
            DrillRun best;
            for (int round = 0; round < DrillRounds; ++round) {
                const QString dir = drills.path() + QStringLiteral("/%1-%2").arg(name).arg(round);
                prepareShop(engine, server, dir, QStringLiteral("bench_") + name, &unused);
                const DrillRun run = drillRun(dir, counters, ownShops, postmaster);
                best.rate = std::max(best.rate, run.rate);
                best.refused += run.refused;
            }
            return best;
        };
        const DrillRun single = bestDrill(QStringLiteral("one"), 1, false, 0);
        const DrillRun shared = bestDrill(QStringLiteral("shared"), 2, false, 0);
        const DrillRun own = bestDrill(QStringLiteral("own"), 2, true, 0);
        // The same with the cores shared out as when each counter is a machine of its own: only the
        // throwaway cluster's server processes can be placed.
        const pid_t postmaster = engine == QLatin1String("server") ? postmasterOf(clusterDir) : 0;
        // The one counter's statements through libpq from one and from two processes, best of the runs.
        double replayOne = 0, replayTwo = 0;
        if (engine == QLatin1String("server"))
            for (int round = 0; round < DrillRounds; ++round) {
                replayOne = std::max(replayOne, replayRun(server, statementsFile, 1));
                replayTwo = std::max(replayTwo, replayRun(server, statementsFile, 2));
            }
        const DrillRun ownCores =
            postmaster ? bestDrill(QStringLiteral("cores"), 2, true, postmaster) : DrillRun();
        const auto twoCounters = [&](const char* what, const DrillRun& two) {
            return QStringLiteral(
                       "  two counters, %1: %2 together, %3 refused and posted again in all runs: ratio %4 "
                       "(target %5 on the server)\n")
                .arg(QLatin1String(what))
                .arg(two.rate, 0, 'f', 0)
                .arg(two.refused)
                .arg(two.rate / single.rate, 0, 'f', 2)
                .arg(TwoCountersTarget, 0, 'f', 1);
        };
        out << engine << ":\n"
            << QStringLiteral(
                   "  one counter: %1 through ODBC, %2 through the C library: ratio %3 (limit %4)\n")
                   .arg(odbc, 0, 'f', 0)
                   .arg(lib, 0, 'f', 0)
                   .arg(lib / odbc, 0, 'f', 2)
                   .arg(ClientLimit, 0, 'f', 1)
            << QStringLiteral("  drill, one counter: %1\n").arg(single.rate, 0, 'f', 0)
            << twoCounters("same customers and products", shared)
            << twoCounters("each its own customers and products", own);
        if (replayOne > 0)
            out << QStringLiteral(
                       "  the one counter's statements through libpq, each process into a database of "
                       "its own: one %1, two %2 together: ratio %3\n")
                       .arg(replayOne, 0, 'f', 0)
                       .arg(replayTwo, 0, 'f', 0)
                       .arg(replayTwo / replayOne, 0, 'f', 2);
        if (postmaster)
            out << twoCounters(
                "each its own customers and products, each counter and its server process "
                "on a core of their own",
                ownCores);
        out.flush();
    }
    if (!clusterDir.isEmpty())
        runProcess(QStringLiteral(PGCLUSTER_SCRIPT), {"stop", clusterDir},
                   QProcessEnvironment::systemEnvironment());
    return 0;
}
