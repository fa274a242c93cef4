// Two counters post while the server restarts under them: both finish, and every posting is stored
// once, as the same orders posted one after the other.
#include <unistd.h>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include "counterdrills.h"
#include "testdatabase.h"

namespace {

// The test's cluster restarted as an administrator restarts it: every session ends at once.
void restartServer() {
    const QString dir = qEnvironmentVariable("KORVANE_PG_DIR");
    QVERIFY2(!dir.isEmpty(), "KORVANE_PG_DIR names no cluster of the tests' own");
    QString pgCtl;
    for (const QFileInfo& bin :
         QDir(QStringLiteral("/usr/lib/postgresql")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(bin.filePath() + QStringLiteral("/bin/pg_ctl")))
            pgCtl = bin.filePath() + QStringLiteral("/bin/pg_ctl");
    QVERIFY(!pgCtl.isEmpty());
    QStringList command{pgCtl, "-D", dir + "/data", "-l",     dir + "/server.log", "-m", "fast",
                        "-w",  "-t", "60",          "restart"};
    if (geteuid() == 0)
        command = QStringList{"-u", "nobody", "--"} + command;
    QProcess restart;
    restart.start(geteuid() == 0 ? QStringLiteral("runuser") : command.takeFirst(), command);
    QVERIFY(restart.waitForFinished(90000));
    QVERIFY2(restart.exitCode() == 0, restart.readAllStandardError().constData());
}

}  // namespace

class TestServerRestart : public QObject {
    Q_OBJECT
private slots:
    void postingsOfTwoCountersGoOnThroughARestart() {
        const int each = 1000;
        const QStringList sequential = sequentialFigures(each);
        QVERIFY(!sequential.isEmpty());
        TestDatabase db;
        int posted = 0, refused = 0;
        QVERIFY(runDrills({{"--orders", "0"}}, &posted, &refused));
        std::vector<std::unique_ptr<QProcess>> drills;
        drills.push_back(startDrill({"--orders", QString::number(each)}));
        drills.push_back(startDrill({"--orders", QString::number(each)}));
        QTRY_VERIFY_WITH_TIMEOUT(db.count("Orders") >= each / 10, 120000);
        // The restart must meet both counters in the middle of their postings.
        for (const auto& drill : drills)
            QCOMPARE(drill->state(), QProcess::Running);
        restartServer();
        QVERIFY(db.count("Orders") < 2 * each);
        const bool finished = finishDrills(drills, &posted, &refused);
        const int orders = db.count("Orders");
        const int ledger = db.count("CostInfo");
        const int inconsistencies = (finished ? 0 : 1) + (refused * 100 > posted) + (posted != 2 * each) +
                                    (orders != 2 * each) + (ledger != 2 * each) + (figures(db) != sequential);
        qInfo(
            "drill server-restart: tried %d postings from two counters through 1 restart, %d stored; "
            "inconsistencies: %d",
            2 * each, orders, inconsistencies);
        QVERIFY(finished);
        // Both counters meet again at once on the new connections: a conflict may still starve a rare one.
        QVERIFY2(refused * 100 <= posted, qPrintable(QString::number(refused)));
        QCOMPARE(posted, 2 * each);
        QCOMPARE(orders, 2 * each);
        QCOMPARE(ledger, 2 * each);
        checkWholePostings(db);
        QCOMPARE(figures(db), sequential);
    }
};

QTEST_GUILESS_MAIN(TestServerRestart)
#include "tst_serverrestart.moc"
