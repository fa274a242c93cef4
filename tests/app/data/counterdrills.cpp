/*
 * Helpers for tests that run several posting programs as separate processes against one test
 * database and then check what those programs left behind. startDrill starts one drill with its
 * environment aimed at the test's directory. runDrills starts a whole batch before waiting on any,
 * so the drills post at the same time, and finishDrills collects their exits and counts. figures
 * turns the stock, customer, deposit and ledger tables into ordered text rows, which are compared
 * against sequentialFigures, and checkWholePostings asserts the cross-table sums that every
 * complete posting keeps.
 */
#include "counterdrills.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "testdatabase.h"

std::unique_ptr<QProcess> startDrill(const QStringList& arguments) {
    auto drill = std::make_unique<QProcess>();
    // Starts from the system environment and points the home directory and both ODBC settings into
    // the test's app directory, so the drill reaches the test's data source.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVANE_HOME", TestDatabase::appDir());
    env.insert("ODBCSYSINI", TestDatabase::appDir());
    env.insert("ODBCINI", TestDatabase::appDir() + "/no-user-odbc.ini");
    drill->setProcessEnvironment(env);
    // start() returns at once; the caller must still wait for the process, as finishDrills does.
    drill->start(QStringLiteral(DRILL_PROGRAM), arguments);
    return drill;
}

bool runDrills(const QList<QStringList>& runs, int* posted, int* refused) {
    std::vector<std::unique_ptr<QProcess>> drills;
    // Every drill is started before any is waited on, so they post side by side.
    for (const QStringList& arguments : runs)
        drills.push_back(startDrill(arguments));
    return finishDrills(drills, posted, refused);
}

bool finishDrills(const std::vector<std::unique_ptr<QProcess>>& drills, int* posted, int* refused) {
    *posted = *refused = 0;
    // A failed drill turns the result false, but the loop goes on, so every other drill is still
    // waited on and counted.
    bool ok = true;
    for (const auto& drill : drills) {
        // Each drill gets up to four minutes; a timeout, a crash or a non-zero exit counts as a
        // failure, and its stderr is logged.
        if (!drill->waitForFinished(240000) || drill->exitStatus() != QProcess::NormalExit ||
            drill->exitCode() != 0) {
            qWarning() << "drill failed:" << drill->readAllStandardError();
            ok = false;
            continue;
        }
        // The stderr of a successful run is passed on as info.
        const QByteArray notes = drill->readAllStandardError();
        if (!notes.isEmpty())
            qInfo("%s", notes.constData());
        // Each count is the word after "posted" or "refused" in stdout: "posted 12 refused 3" adds
        // 12 and 3.
        const QStringList words =
            QString::fromUtf8(drill->readAllStandardOutput()).split(QRegularExpression("\\s+"));
        *posted += words.value(words.indexOf("posted") + 1).toInt();
        *refused += words.value(words.indexOf("refused") + 1).toInt();
    }
    return ok;
}

namespace {

// Every row of a query, its cells joined by '|', in the query's order.
QStringList rows(TestDatabase& db, const QString& sql) {
    DataSet set;
    db.dm().OpenQuery(set, sql);
    QStringList texts;
    // Each value is rendered as text according to its field kind, so rows from two databases
    // compare as plain strings.
    for (int r = 0; r < set.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < set.fieldCount(); ++c)
            cells << DataSet::valueText(set.value(r, c), set.field(c).kind);
        texts << cells.join('|');
    }
    return texts;
}

}  // namespace

QStringList figures(TestDatabase& db) {
    // Five queries, each with its own ORDER BY, are joined into one list, so two databases holding
    // the same postings give equal lists.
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

QStringList sequentialFigures(int each) {
    // Constructed before the drills start, so they post into this fresh database.
    TestDatabase db;
    int posted = 0, refused = 0;
    // Two single-drill runs, the second starting only after the first has ended; each call
    // overwrites the counts, which are not used. Any failure returns an empty list, which matches
    // no real figures.
    if (!runDrills({{"--orders", QString::number(each)}}, &posted, &refused) ||
        !runDrills({{"--orders", QString::number(each)}}, &posted, &refused))
        return {};
    return figures(db);
}

void checkWholePostings(TestDatabase& db) {
    // Each query counts the rows that break one rule, so every result must be 0. This first one
    // finds orders with no ledger row carrying their CostID and their OrderID as text.
    QCOMPARE(db.scalar("Select Count(*) AS N from Orders o where not exists (Select 1 from CostInfo c where "
                       "c.CostID = o.CostID and c.CostName = Cast(o.OrderID AS varchar(20)))"),
             QString("0"));
    QCOMPARE(db.scalar("Select Count(*) AS N from CostInfo c where not exists (Select 1 from Orders o where "
                       "o.CostID = c.CostID)"),
             QString("0"));
    // UnPayAmt is checked against the sum of TotalPrice over orders with SettleStatus '2', both
    // rounded to 4 places so floating sums compare equal.
    QCOMPARE(db.scalar("Select Count(*) AS N from CustInfo c where round(c.UnPayAmt, 4) <> round((Select "
                       "Coalesce(Sum(TotalPrice), 0) from Orders o where o.CustID = c.CustID and "
                       "o.SettleStatus = '2'), 4)"),
             QString("0"));
    // For TicketCount, quantities of OrderType '3' add and those of OrderType '1' with SettleMode
    // '2' and SettleStatus '1' subtract.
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
