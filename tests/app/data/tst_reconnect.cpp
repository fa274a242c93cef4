// What the data module does when the server's connection goes away: a read, a write and a whole
// transaction go on on a new connection, a commit whose answer was lost is asked after, and a server that
// stays away is said in the program's words, at start-up with 重试 and 退出.
#include <QtTest>

#include "data/databaseerror.h"
#include "data/statementfault.h"
#include "data/transaction.h"
#include "scriptedmessages.h"
#include "serversessions.h"
#include "startup/connectatstart.h"
#include "testdatabase.h"

namespace {

// `%1` receives an already quoted literal: callers pass `'alone'` with its quotes.
const QString LogRow = QStringLiteral(
    "Insert into LogInfo (InfoDate, InfoUser, InfoText, InfoMemo) values (#2026-12-13#, 'admin', %1, '')");

// The text is placed between quotes without escaping, so callers pass plain words only.
int logRows(TestDatabase& db, const QString& text) {
    return db.scalar(QStringLiteral("Select Count(*) from LogInfo where InfoText = '%1'").arg(text)).toInt();
}

// Answers the start-up's question as an operator who waits for the server and then chooses.
class WaitingOperator : public ScriptedMessages {
public:
    // Picks the returned button index for each question. It must be set before a question comes,
    // since calling an empty `std::function` throws `std::bad_function_call`.
    std::function<int()> choice;
    // The base class records the question in `shown`, then `choice` decides the answer.
    int choose(const QString& title, const QString& text, const QStringList& buttons) override {
        ScriptedMessages::choose(title, text, buttons);
        return choice();
    }
};

}  // namespace

class TestReconnect : public QObject {
    Q_OBJECT

private slots:
    // Disarming both before and after each test keeps an armed strike or refused connections from
    // a test that stopped midway out of the next one.
    void init() { StatementFault::disarm(); }
    void cleanup() {
        StatementFault::disarm();
        StatementFault::setStrike({});
        serversessions::AllowConnections(true);
    }

    void readsWritesAndTransactionsGoOnAfterTheSessionEnds() {
        TestDatabase db;
        TDMWater& dm = db.dm();
        QStringList notices;
        // The first notice is expected to announce the reconnection (正在重新连接), and the second,
        // empty one to clear it.
        dm.setConnectionNotice([&](const QString& text) { notices << text; });
        dm.Connect();
        const QString before = dm.sessionIdentity();
        QVERIFY(!before.isEmpty());

        serversessions::EndCurrentSession();
        // The count of 2 is the number of `UserInfo` rows the test database is expected to hold.
        QCOMPARE(dm.OpenFigure(QStringLiteral("Select Count(*) from UserInfo")).toInt(), 2);
        QVERIFY(dm.sessionIdentity() != before);
        QCOMPARE(notices.size(), 2);
        QVERIFY(notices.first().contains(QStringLiteral("正在重新连接")));
        QVERIFY(notices.last().isEmpty());

        serversessions::EndCurrentSession();
        dm.ExecSql(LogRow.arg(QStringLiteral("'alone'")));
        QCOMPARE(logRows(db, "alone"), 1);

        // The transaction runs again whole on the new connection, serializable as the first time.
        QStringList isolation;
        // Each run inserts 'whole' twice. The first run ends the session after its first insert,
        // so the rows left (2) show that the first run's row was rolled back and that only the
        // second run's pair stayed.
        int runs = 0;
        RunInTransaction(dm, [&] {
            ++runs;
            dm.ExecSql(LogRow.arg(QStringLiteral("'whole'")));
            DataSet level;
            dm.OpenQuery(level, QStringLiteral("SHOW transaction_isolation"));
            isolation << level.value(0, 0).toString();
            if (runs == 1)
                serversessions::EndCurrentSession();
            dm.ExecSql(LogRow.arg(QStringLiteral("'whole'")));
        });
        QCOMPARE(runs, 2);
        QCOMPARE(isolation, QStringList({"serializable", "serializable"}));
        QCOMPARE(logRows(db, "whole"), 2);
    }

    // The session ends at the commit: before the server committed (aborted, run again), or after it,
    // with the answer lost on the way (committed: saved, and never twice).
    void aCommitLostWithTheConnectionIsSettledWithTheServer_data() {
        QTest::addColumn<bool>("answerLost");
        QTest::addColumn<int>("expectedRuns");
        QTest::newRow("before the commit") << false << 2;
        QTest::newRow("answer of the commit") << true << 1;
    }
    void aCommitLostWithTheConnectionIsSettledWithTheServer() {
        QFETCH(bool, answerLost);
        QFETCH(int, expectedRuns);
        TestDatabase db;
        TDMWater& dm = db.dm();
        // The connection is opened before the strike is installed.
        dm.OpenFigure(QStringLiteral("Select Count(*) from UserInfo"));
        StatementFault::setStrike([] { serversessions::EndCurrentSession(); });
        int runs = 0;
        RunInTransaction(dm, [&] {
            ++runs;
            dm.ExecSql(LogRow.arg(QStringLiteral("'commit'")));
            // A rerun neither arms nor loses an answer again, so only the first commit meets the
            // ended session.
            if (runs > 1)
                return;
            if (answerLost)
                StatementFault::loseNextCommitAnswer();
            else
                StatementFault::arm(1);
        });
        QVERIFY(StatementFault::struck());
        QCOMPARE(runs, expectedRuns);
        // Whichever way the commit was lost, exactly one 'commit' row must exist: either the first
        // try aborted and the rerun stored it, or the first try committed and was not run again.
        QCOMPARE(logRows(db, "commit"), 1);
    }

    void aServerThatStaysAwayIsSaidAndTheNextSaveWorks() {
        TestDatabase db;
        TDMWater& dm = db.dm();
        dm.OpenFigure(QStringLiteral("Select Count(*) from UserInfo"));
        // Connections are refused before the session ends, so every reconnection attempt fails.
        serversessions::AllowConnections(false);
        serversessions::EndCurrentSession();
        QElapsedTimer waited;
        waited.start();
        try {
            RunInTransaction(dm, [&] { dm.ExecSql(LogRow.arg(QStringLiteral("'away'"))); });
            QFAIL("saved while the server was away");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.connection(), DatabaseError::Connection::ServerAway);
            QVERIFY2(e.text().contains(QStringLiteral("服务器恢复后可以再试一次")), qPrintable(e.text()));
        }
        // Giving up must take less than 15 s.
        QVERIFY(waited.elapsed() < 15000);
        serversessions::AllowConnections(true);
        // Once connections are allowed again the same save works. A count of 1 shows that the
        // failed try stored nothing.
        RunInTransaction(dm, [&] { dm.ExecSql(LogRow.arg(QStringLiteral("'away'"))); });
        QCOMPARE(logRows(db, "away"), 1);
    }

    void startUpAsksUntilTheServerIsBackOrTheOperatorQuits() {
        TestDatabase db;
        serversessions::AllowConnections(false);
        auto scripted = std::make_unique<WaitingOperator>();
        WaitingOperator& asked = *scripted;
        // The previous message service is kept so it can be put back at the end of the test.
        auto previous = SetMessageService(std::move(scripted));
        int questions = 0;
        // Every answer is 0, the first button. The second question turns connections back on, so
        // the retry after it connects.
        asked.choice = [&] {
            if (++questions == 2)
                serversessions::AllowConnections(true);
            return 0;
        };
        TDMWater waiting;
        // With two questions, the retry after the first still fails and the one after the second
        // succeeds.
        QVERIFY(ConnectAtStart(waiting));
        QCOMPARE(questions, 2);
        QVERIFY(waiting.isConnected());
        QCOMPARE(asked.shown.size(), size_t(2));
        QVERIFY(asked.shown[0].text.contains(TDMWater::ServerName()));
        QVERIFY(asked.shown[0].text.endsWith(QStringLiteral("重试/退出")));

        serversessions::AllowConnections(false);
        // Answer 1, the second button, makes `ConnectAtStart` give up and return false with
        // nothing connected.
        asked.choice = [] { return 1; };
        TDMWater quitting;
        QVERIFY(!ConnectAtStart(quitting));
        QVERIFY(!quitting.isConnected());
        SetMessageService(std::move(previous));
    }
};

QTEST_GUILESS_MAIN(TestReconnect)
#include "tst_reconnect.moc"
