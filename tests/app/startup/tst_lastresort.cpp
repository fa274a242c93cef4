/*
 * Checks that KorvaneApplication catches an error escaping a slot or a queued call, shows its text
 * once as an error message and lets the event loop go on. The own main builds KorvaneApplication
 * before qExec, so every click and posted call below runs under it rather than under a plain
 * application object.
 */
#include <QPushButton>
#include <QtTest>

#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "scriptedmessages.h"
#include "startup/korvaneapplication.h"
#include "testdatabase.h"

class TestLastResort : public QObject {
    Q_OBJECT
private slots:
    void rejectedStatementShowsTheDatabaseTextAndTheProgramGoesOn() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        QPushButton button("run");
        int finished = 0;
        connect(&button, &QPushButton::clicked, this, [&] {
            // The failing statement leaves the lambda before ++finished, so finished stays 0 while
            // the message holds the database's own text.
            DataModule().ExecSql("Insert into NoSuchTable values (1)");
            ++finished;
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(finished, 0);
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->shown.front().kind, QString("error"));
        QVERIFY2(msgs->shown.front().text.contains("no such table: NoSuchTable"),
                 qPrintable(msgs->shown.front().text));

        // The next action runs normally.
        disconnect(&button, nullptr, this, nullptr);
        // Only this lambda stays connected, so a second message or a count other than 1 would mean
        // the first failure left something behind.
        connect(&button, &QPushButton::clicked, this, [&] { ++finished; });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(finished, 1);
        QCOMPARE(msgs->shown.size(), size_t(1));
    }

    void errorInAPostedCallIsCaughtToo() {
        ScriptedMessagesGuard msgs;
        QObject target;
        QMetaObject::invokeMethod(
            &target, [] { throw DatabaseError("[SQLite]database is locked (5)"); }, Qt::QueuedConnection);
        // QTRY is needed because the queued lambda runs only once the test spins the event loop.
        QTRY_COMPARE(msgs->texts(), QStringList{"[SQLite]database is locked (5)"});
    }
};

int main(int argc, char** argv) {
    KorvaneApplication app(argc, argv);
    TestLastResort test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_lastresort.moc"
