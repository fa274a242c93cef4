#include <QProcess>
#include <QtTest>
#include <memory>

#include "testdatabase.h"

namespace {

std::unique_ptr<QProcess> startDrill(const QStringList& arguments) {
    auto drill = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVANE_HOME", TestDatabase::appDir());
    env.insert("ODBCSYSINI", TestDatabase::appDir());
    env.insert("ODBCINI", TestDatabase::appDir() + "/no-user-odbc.ini");
    drill->setProcessEnvironment(env);
    drill->start(QStringLiteral(DRILL_PROGRAM), arguments);
    return drill;
}

// Runs the drills side by side; the counts of their postings and refusals, summed.
bool runDrills(const QList<QStringList>& runs, int* posted, int* refused) {
    std::vector<std::unique_ptr<QProcess>> drills;
    for (const QStringList& arguments : runs)
        drills.push_back(startDrill(arguments));
    *posted = *refused = 0;
    bool ok = true;
    for (const auto& drill : drills) {
        if (!drill->waitForFinished(240000) || drill->exitStatus() != QProcess::NormalExit ||
            drill->exitCode() != 0) {
            qWarning() << "drill failed:" << drill->readAllStandardError();
            ok = false;
            continue;
        }
        const QStringList words =
            QString::fromUtf8(drill->readAllStandardOutput()).split(QRegularExpression("\\s+"));
        *posted += words.value(words.indexOf("posted") + 1).toInt();
        *refused += words.value(words.indexOf("refused") + 1).toInt();
    }
    return ok;
}

// Every row of a query, its cells joined by '|', in the query's order.
QStringList rows(TestDatabase& db, const QString& sql) {
    DataSet set;
    db.dm().OpenQuery(set, sql);
    QStringList texts;
    for (int r = 0; r < set.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < set.fieldCount(); ++c)
            cells << DataSet::valueText(set.value(r, c), set.field(c).kind);
        texts << cells.join('|');
    }
    return texts;
}

// What the postings add up to: stock, the customers' counters, deposits and the ledger's totals. The
// same orders give the same figures in whatever order the counters posted them.
QStringList figures(TestDatabase& db) {
    return rows(db,
                "Select ProductName, ProductType, QuantityInStore from ProductInfo order by ProductType, "
                "ProductName") +
           rows(db,
                "Select CustID, UnPayAmt, TicketCount, OweBucketCount, RentBucketCount, RentBucketAmt from "
                "CustInfo order by CustID") +
           rows(db,
                "Select CustID, MortType, MortName, Quantity, Amount from CustMortInfo order by CustID, "
                "MortType, MortName") +
           rows(db, "Select Count(*) AS N, Sum(TotalPrice) AS T from Orders") +
           rows(db, "Select Count(*) AS N, Sum(CostAmt) AS A, Sum(RealAmt) AS R from CostInfo");
}

// What holds whenever every posting is whole: each order has its own ledger row and no ledger row is
// without its order, and the customers' counters are the sums over their orders.
void checkWholePostings(TestDatabase& db) {
    QCOMPARE(db.scalar("Select Count(*) AS N from Orders o where not exists (Select 1 from CostInfo c where "
                       "c.CostID = o.CostID and c.CostName = Cast(o.OrderID AS varchar(20)))"),
             QString("0"));
    QCOMPARE(db.scalar("Select Count(*) AS N from CostInfo c where not exists (Select 1 from Orders o where "
                       "o.CostID = c.CostID)"),
             QString("0"));
    QCOMPARE(db.scalar("Select Count(*) AS N from CustInfo c where round(c.UnPayAmt, 4) <> round((Select "
                       "Coalesce(Sum(TotalPrice), 0) from Orders o where o.CustID = c.CustID and "
                       "o.SettleStatus = '2'), 4)"),
             QString("0"));
    QCOMPARE(
        db.scalar("Select Count(*) AS N from CustInfo c where c.TicketCount <> (Select Coalesce(Sum(Case "
                  "when OrderType = '3' then Quantity when OrderType = '1' and SettleMode = '2' and "
                  "SettleStatus = '1' then -Quantity else 0 end), 0) from Orders o where o.CustID = "
                  "c.CustID)"),
        QString("0"));
    QCOMPARE(db.scalar("Select Count(*) AS N from CustInfo c where c.OweBucketCount <> (Select "
                       "Coalesce(Sum(OweBuckets), 0) from Orders o where o.CustID = c.CustID) or "
                       "c.RentBucketCount <> (Select Coalesce(Sum(RentBuckets), 0) from Orders o where "
                       "o.CustID = c.CustID)"),
             QString("0"));
}

}  // namespace

// Two counters post into one shop database at the same time, for the same customers and products.
class TestTwoCounters : public QObject {
    Q_OBJECT
private slots:
    void postingsOfTwoCountersAreAllWholeAndCounted() {
        const int each = 1000;
        QStringList sequential;
        {
            TestDatabase db;
            int posted = 0, refused = 0;
            QVERIFY(runDrills({{"--orders", QString::number(each)}}, &posted, &refused));
            QVERIFY(runDrills({{"--orders", QString::number(each)}}, &posted, &refused));
            sequential = figures(db);
        }
        TestDatabase db;
        int posted = 0, refused = 0;
        QVERIFY(runDrills({{"--orders", "0"}}, &posted, &refused));
        QVERIFY(runDrills({{"--orders", QString::number(each)}, {"--orders", QString::number(each)}}, &posted,
                          &refused));
        qInfo("%d postings, %d refused once because the other counter changed the same data", posted,
              refused);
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
        QCOMPARE(posted, 300);
        checkWholePostings(db);
        QCOMPARE(db.scalar("Select QuantityInStore from ProductInfo where ProductType = '1'").toInt(),
                 1000 - db.scalar("Select Sum(Quantity) AS Q from Orders where OrderType = '1'").toInt());
        QCOMPARE(db.count("Orders"), 12);
    }
};

QTEST_GUILESS_MAIN(TestTwoCounters)
#include "tst_twocounters.moc"
