/*
 * Acts on the test database server from an administrator connection: it ends one session or every
 * session but one, and opens or closes the database to new connections. Each statement goes
 * through RunOnServer, and a failure throws std::runtime_error with the server's error text.
 * endSessions also throws, with the caller's message, when sessions are still listed after its
 * wait. In a session identity, the text before the first '|' is the server process id.
 */
#include "serversessions.h"

#include <QRegularExpression>
#include <QThread>
#include <stdexcept>

#include "data/dmwater.h"
#include "data/serversetup.h"
#include "data/sqltext.h"
#include "testdatabase.h"

namespace serversessions {

namespace {

void run(const QString& statement) {
    QString error;
    if (!databasesetup::RunOnServer(TestDatabase::adminConnection(), {statement}, &error, false))
        throw std::runtime_error(error.toStdString());
}

QString databaseName() {
    // Takes the value after dbname=, which must be the last item of the connection string (only
    // trailing spaces may follow); with no match the name is empty.
    static const QRegularExpression dbname(QStringLiteral(R"(dbname=(\S+)\s*$)"));
    return dbname.match(TestDatabase::serverConnection()).captured(1);
}

// Ends the sessions a query over pg_stat_activity ("FROM pg_stat_activity WHERE …") finds, and waits
// until they are gone from the server's list: their transactions have been settled by then.
void endSessions(const QString& sessions, const char* what) {
    run(QStringLiteral("SELECT pg_terminate_backend(pid) ") + sessions);
    // Polls up to 500 times, 10 ms apart, for about five seconds plus the statement times. The DO
    // block raises while any matching session remains, so a failed run means still there and a
    // successful one means gone.
    for (int i = 0; i < 500; ++i) {
        QString error;
        if (databasesetup::RunOnServer(
                TestDatabase::adminConnection(),
                {QStringLiteral("DO $d$ BEGIN IF EXISTS (SELECT 1 ") + sessions +
                 QStringLiteral(") THEN RAISE EXCEPTION 'still there'; END IF; END $d$")},
                &error, false))
            return;
        QThread::msleep(10);
    }
    throw std::runtime_error(what);
}

}  // namespace

void End(const QString& identity) {
    // An identity with nothing before the '|' throws; a pid that is not numeric becomes 0 through
    // toLongLong.
    const QString pid = identity.section(QLatin1Char('|'), 0, 0);
    if (pid.isEmpty())
        throw std::runtime_error("no server session to end");
    endSessions(QStringLiteral("FROM pg_stat_activity WHERE pid = %1").arg(pid.toLongLong()),
                "the server session did not end");
}

void EndAllBut(const QString& identity) {
    const qlonglong kept = identity.section(QLatin1Char('|'), 0, 0).toLongLong();
    // pg_backend_pid() leaves out the administrator connection running this very statement, so it
    // never ends itself.
    endSessions(QStringLiteral("FROM pg_stat_activity WHERE datname = '%1' AND pid <> %2 AND pid <> "
                               "pg_backend_pid()")
                    .arg(databaseName())
                    .arg(kept),
                "the server sessions did not end");
}

void AllowConnections(bool allow) {
    // Refusing connections leaves the sessions that are already open in place; End or EndAllBut
    // cut those.
    run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
            .arg(databaseName(), allow ? QStringLiteral("true") : QStringLiteral("false")));
}

void EndCurrentSession() {
    // Reads the identity of the data module's current session and ends that session, so the
    // module's next statement meets a closed session.
    End(DataModule().sessionIdentity());
}

}  // namespace serversessions
