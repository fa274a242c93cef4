/*
 * Tests SingleInstanceGuard by starting the real program as child processes that share one
 * instance name. A second start must ask the first to come to the front, print that and exit with
 * code 0, while the first keeps running; a killed instance's leftover lock file and socket must
 * not stop the next start. ProgramRun sets the environment each child needs and collects its
 * standard output, which both sides of a hand-over log to. init picks a fresh name for each test
 * and cleanup removes what killed runs leave.
 */
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QtTest>

#include "startup/singleinstance.h"
#include "testdatabase.h"

namespace {

// A real start of the program in the test's application directory, under an instance name of its own.
class ProgramRun {
public:
    // The offscreen platform lets the child start without a display; KORVANE_HOME and
    // KORVANE_INSTANCE point it at the test directory and this test's own name.
    explicit ProgramRun(const QString& instance) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KORVANE_HOME", TestDatabase::appDir());
        env.insert("KORVANE_INSTANCE", instance);
        process.setProcessEnvironment(env);
        process.setProgram(KORVANE_EXE);
        process.start();
    }
    // Any child still running is killed, so none outlives its test and holds the instance.
    ~ProgramRun() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits until this run holds the instance.
    bool started() {
        // Gives up after 15 seconds or as soon as the child has ended, polling for output every
        // 100 milliseconds.
        const QDeadlineTimer deadline(15000);
        while (!output().contains("a later start hands over to this instance")) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(100);
        }
        return true;
    }
    // Output is appended to out because each read consumes what the process has written.
    QString output() {
        out += QString::fromUtf8(process.readAllStandardOutput());
        return out;
    }
    QProcess process;
    QString out;
};

// Process id plus milliseconds keeps names apart across repeated or parallel runs.
QString uniqueInstance() {
    return QString("KorvaneTest-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private:
    QString instance_;

private slots:
    void init() { instance_ = uniqueInstance(); }
    // Killed runs leave their lock file and socket behind.
    void cleanup() {
        QLocalServer::removeServer(SingleInstanceGuard::serverName(instance_));
        QFile::remove(SingleInstanceGuard::lockFilePath(instance_));
    }

    void secondStartBringsTheFirstToTheFrontAndEnds() {
        TestDatabase db;
        const QString& instance = instance_;
        ProgramRun first(instance);
        QVERIFY(first.started());
        ProgramRun second(instance);
        QVERIFY(second.process.waitForFinished(15000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        QVERIFY2(second.output().contains("the running instance was asked to come to the front"),
                 qPrintable(second.output()));
        QTRY_VERIFY_WITH_TIMEOUT(
            first.output().contains("another start asked this instance to come to the front"), 15000);
        // The first run must still be running after handing the front to itself.
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    void aCrashedInstanceDoesNotBlockTheNextStart() {
        TestDatabase db;
        const QString& instance = instance_;
        {
            ProgramRun crashed(instance);
            QVERIFY(crashed.started());
            // Let it take the lock, then kill it without any clean-up.
            ProgramRun probe(instance);
            QVERIFY(probe.process.waitForFinished(15000));
            QCOMPARE(probe.process.exitCode(), 0);
            // Killed without clean-up, leaving its lock file and socket in place.
            crashed.process.kill();
            QVERIFY(crashed.process.waitForFinished(5000));
        }
        ProgramRun next(instance);
        // The next run must take the instance despite those leftovers, and then hand over to a
        // later start like any live one.
        QVERIFY(next.started());
        ProgramRun asker(instance);
        QVERIFY(asker.process.waitForFinished(15000));
        QCOMPARE(asker.process.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            next.output().contains("another start asked this instance to come to the front"), 15000);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
