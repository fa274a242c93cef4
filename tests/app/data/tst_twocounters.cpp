#include <QProcess>
#include <QtTest>
#include <memory>

#include "counterdrills.h"
#include "testdatabase.h"

// Two counters post into one shop database at the same time, for the same customers and products.
class TestTwoCounters : public QObject {
    Q_OBJECT
private slots:
    void postingsOfTwoCountersAreAllWholeAndCounted() {
        const int each = 1000;
        const QStringList sequential = sequentialFigures(each);
        QVERIFY(!sequential.isEmpty());
        TestDatabase db;
        int posted = 0, refused = 0;
        QVERIFY(runDrills({{"--orders", "0"}}, &posted, &refused));
        QVERIFY(runDrills({{"--orders", QString::number(each)}, {"--orders", QString::number(each)}}, &posted,
                          &refused));
        qInfo("%d postings, %d refused once because the other counter changed the same data", posted,
              refused);
        // A conflict is run again, with scattered pauses, until the counters fall apart: a refusal stays a
        // rare starved posting (without the retry more than a quarter of the postings are refused).
        QVERIFY2(refused * 100 <= posted, qPrintable(QString::number(refused)));
        QCOMPARE(posted, 2 * each);
        QCOMPARE(db.count("Orders"), 2 * each);
        QCOMPARE(db.count("CostInfo"), 2 * each);
        QCOMPARE(db.scalar("Select Count(distinct CostID) AS N from Orders"), QString::number(2 * each));
        checkWholePostings(db);
        QCOMPARE(figures(db), sequential);
    }

    // Both counters change the same stored order over and over. Each change moves the counters by the
    // difference from the values it read: one that read values the other counter was rewriting must be
    // run again or refused, never applied twice.
    void changesOfOneOrderFromTwoCountersKeepTheCountersRight() {
        TestDatabase db;
        int posted = 0, refused = 0;
        QVERIFY(runDrills({{"--orders", "12"}}, &posted, &refused));
        QVERIFY(runDrills({{"--change", "2", "150"}, {"--change", "2", "150"}}, &posted, &refused));
        qInfo("%d changes, %d refused once because the other counter changed the same order", posted,
              refused);
        QVERIFY2(refused * 100 <= posted, qPrintable(QString::number(refused)));
        QCOMPARE(posted, 300);
        checkWholePostings(db);
        QCOMPARE(db.scalar("Select QuantityInStore from ProductInfo where ProductType = '1'").toInt(),
                 1000 - db.scalar("Select Sum(Quantity) AS Q from Orders where OrderType = '1'").toInt());
        QCOMPARE(db.count("Orders"), 12);
    }
};

QTEST_GUILESS_MAIN(TestTwoCounters)
#include "tst_twocounters.moc"
