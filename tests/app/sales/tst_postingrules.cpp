/*
 * Data-driven Qt tests of the order-posting rules: how a change moves a customer's unpaid amount,
 * which ledger cost type each settle mode books, how stock moves in each product group, and that a
 * failed posting leaves the database untouched. Every test builds its own PostingFixture, posts
 * through one of the five posting entry points, and judges the result with the fixture's snapshot,
 * captured statements, stock and customer readers. The local Posting enum and Post helper let one
 * data row pick the entry point, while IsChange and IsPurchase decide the setup. A change needs a
 * stored order, so change tests post a new one first and then change it.
 */
#include <QtTest>
#include <functional>

#include "postingfixture.h"
#include "sales/posting/customerresolution.h"
#include "sales/posting/orderposting.h"
#include "scriptedmessages.h"

// Registers OrderEntry as a metatype so it can be an addColumn type and be read back with QFETCH.
Q_DECLARE_METATYPE(OrderEntry)

namespace {

// One value per posting entry point, so a data row can choose which one to exercise.
enum class Posting { NewOrder, OrderChange, Quick, NewPurchase, PurchaseChange };

// Dispatches to the chosen entry point. Change postings target order 1, the ID the first order
// posted in a fresh fixture gets (the purchase test's statements link CostID to OrderID = 1).
// Quick postings use customer number "01".
bool Post(Posting posting, const OrderEntry& entry) {
    switch (posting) {
        case Posting::NewOrder:
            return PostNewOrder(entry);
        case Posting::OrderChange:
            return PostOrderChange(entry, 1);
        case Posting::Quick:
            return PostQuickOrder(entry, "01");
        case Posting::NewPurchase:
            return PostNewPurchase(entry);
        case Posting::PurchaseChange:
            return PostPurchaseChange(entry, 1);
    }
    // Reached only for a value outside the five enumerators; it also gives the function a return
    // on every path.
    return false;
}

// Change postings need an order stored beforehand, which failedPostingLeavesNothingBehind posts
// first.
bool IsChange(Posting posting) {
    return posting == Posting::OrderChange || posting == Posting::PurchaseChange;
}

// Picks PostNewPurchase rather than PostNewOrder for the setup order of a change.
bool IsPurchase(Posting posting) {
    return posting == Posting::NewPurchase || posting == Posting::PurchaseChange;
}

// Takes the entry by value, so the fixture's sample entries are never altered. Status defaults to
// "1" for rows where only the mode matters.
OrderEntry WithMode(OrderEntry entry, const QString& mode, const QString& status = "1") {
    entry.SettleMode = mode;
    entry.SettleStatus = status;
    return entry;
}

}  // namespace

// Declared after the enum at global scope so Posting can be a test-data column.
Q_DECLARE_METATYPE(Posting)

class TestPostingRules : public QObject {
    Q_OBJECT
private slots:
    // A stored order of four cups (10) changed to six (15).
    void unpaidAmountOfAChange_data() {
        QTest::addColumn<QString>("oldMode");
        QTest::addColumn<QString>("oldStatus");
        QTest::addColumn<QString>("newMode");
        QTest::addColumn<QString>("newStatus");
        QTest::addColumn<QString>("movement");
        // The movement is the text expected after "UnPayAmt = UnPayAmt " in the single CustInfo
        // update. An empty movement means no statement names UnPayAmt. For example, old owed 10
        // and new owed 15 gives "+ 5". Old owed 10 and new not owed gives "- 10". Old not owed and
        // new owed gives the whole "+ 15".
        QTest::newRow("unpaid to no charge") << "1"
                                             << "2"
                                             << "5"
                                             << "1"
                                             << "- 10";
        QTest::newRow("unpaid to no charge, unpaid") << "1"
                                                     << "2"
                                                     << "5"
                                                     << "2"
                                                     << "- 10";
        QTest::newRow("paid to no charge") << "1"
                                           << "1"
                                           << "5"
                                           << "2"
                                           << "";
        QTest::newRow("no charge to unpaid") << "5"
                                             << "1"
                                             << "3"
                                             << "2"
                                             << "+ 15";
        QTest::newRow("no charge to paid") << "5"
                                           << "2"
                                           << "1"
                                           << "1"
                                           << "";
        QTest::newRow("unpaid to paid") << "1"
                                        << "2"
                                        << "4"
                                        << "1"
                                        << "- 10";
        QTest::newRow("paid to unpaid") << "1"
                                        << "1"
                                        << "1"
                                        << "2"
                                        << "+ 15";
        QTest::newRow("unpaid stays unpaid") << "1"
                                             << "2"
                                             << "2"
                                             << "2"
                                             << "+ 5";
        QTest::newRow("paid stays paid") << "1"
                                         << "1"
                                         << "3"
                                         << "1"
                                         << "";
        QTest::newRow("no charge stays") << "5"
                                         << "2"
                                         << "5"
                                         << "1"
                                         << "";
    }
    // Checks both the SQL text and the real balance movement of one change from four cups to six.
    void unpaidAmountOfAChange() {
        QFETCH(QString, oldMode);
        QFETCH(QString, oldStatus);
        QFETCH(QString, newMode);
        QFETCH(QString, newStatus);
        QFETCH(QString, movement);
        PostingFixture f;
        QVERIFY(PostNewOrder(WithMode(PostingFixture::cupOrder(), oldMode, oldStatus)));
        // Taken after the original order is posted, so only the change's movement is measured.
        const Money before = Money::fromDouble(f.customer("UnPayAmt").toDouble());
        const OrderEntry e =
            WithMode(PostingFixture::withQuantity(PostingFixture::cupOrder(), 6), newMode, newStatus);
        // statementsOf records the SQL sent while the lambda runs. A failed QVERIFY there returns
        // only from the lambda, so the later checks still run.
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostOrderChange(e, 1)); });
        const QStringList unpaid = sent.filter("UnPayAmt");
        if (movement.isEmpty()) {
            QCOMPARE(unpaid, QStringList());
        } else {
            QCOMPARE(unpaid, QStringList({"Update CustInfo Set UnPayAmt = UnPayAmt " + movement +
                                          " where CustID = 'C01'"}));
        }
        Money expected;
        // Removing blanks turns "- 10" into "-10" and "+ 15" into "+15"; an empty movement expects
        // a zero difference.
        Money::parse(movement.isEmpty() ? "0" : QString(movement).remove(' '), &expected);
        QCOMPARE(Money::fromDouble(f.customer("UnPayAmt").toDouble()) - before, expected);
    }

    // A no-charge order is never owed, in every group.
    void noChargeOrderIsNeverOwed_data() {
        QTest::addColumn<OrderEntry>("entry");
        QTest::newRow("water") << PostingFixture::waterOrder();
        QTest::newRow("tickets") << PostingFixture::ticketOrder();
        QTest::newRow("deposit goods") << PostingFixture::dispenserOrder();
        QTest::newRow("plain goods") << PostingFixture::cupOrder();
    }
    // Per group: the new no-charge order must leave UnPayAmt at 0. Changing it to mode "1", still
    // unpaid, must then owe exactly TotalPrice, so nothing was owed before.
    void noChargeOrderIsNeverOwed() {
        QFETCH(OrderEntry, entry);
        PostingFixture f;
        QVERIFY(PostNewOrder(WithMode(entry, "5", "2")));
        QCOMPARE(f.customer("UnPayAmt"), QString("0"));
        QVERIFY(PostOrderChange(WithMode(entry, "1", "2"), 1));
        QCOMPARE(Money::fromDouble(f.customer("UnPayAmt").toDouble()), entry.TotalPrice);
    }

    void ledgerTypes_data() {
        QTest::addColumn<OrderEntry>("entry");
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("costType");  // empty: the mode cannot be booked
        const OrderEntry water = PostingFixture::waterOrder();
        const OrderEntry tickets = PostingFixture::ticketOrder();
        const OrderEntry deposit = PostingFixture::dispenserOrder();
        const OrderEntry plain = PostingFixture::cupOrder();
        // Each row gives the CostType expected for a group and mode. An empty type means the
        // posting must fail and change nothing. Blank or unknown modes are refused for water and
        // deposit goods but book "N" for plain goods. Deposit purchases book "O" for mode 6 and
        // "I" for mode 7, the reverse of deposit sales.
        QTest::newRow("water sale 1") << water << false << "1"
                                      << "I";
        QTest::newRow("water sale 2") << water << false << "2"
                                      << "I";
        QTest::newRow("water sale 4") << water << false << "4"
                                      << "I";
        QTest::newRow("water sale 5") << water << false << "5"
                                      << "N";
        QTest::newRow("water sale 6") << water << false << "6"
                                      << "";
        QTest::newRow("water sale blank") << water << false << ""
                                          << "";
        QTest::newRow("water purchase 3") << water << true << "3"
                                          << "O";
        QTest::newRow("water purchase 5") << water << true << "5"
                                          << "N";
        QTest::newRow("water purchase 7") << water << true << "7"
                                          << "";
        QTest::newRow("ticket sale 3") << tickets << false << "3"
                                       << "I";
        QTest::newRow("ticket sale 5") << tickets << false << "5"
                                       << "N";
        QTest::newRow("ticket sale 7") << tickets << false << "7"
                                       << "";
        QTest::newRow("ticket purchase 1") << tickets << true << "1"
                                           << "O";
        QTest::newRow("deposit sale 4") << deposit << false << "4"
                                        << "I";
        QTest::newRow("deposit sale 5") << deposit << false << "5"
                                        << "N";
        QTest::newRow("deposit sale 6") << deposit << false << "6"
                                        << "I";
        QTest::newRow("deposit sale 7") << deposit << false << "7"
                                        << "O";
        QTest::newRow("deposit sale blank") << deposit << false << ""
                                            << "";
        QTest::newRow("deposit purchase 6") << deposit << true << "6"
                                            << "O";
        QTest::newRow("deposit purchase 7") << deposit << true << "7"
                                            << "I";
        QTest::newRow("deposit purchase 5") << deposit << true << "5"
                                            << "N";
        QTest::newRow("plain sale 2") << plain << false << "2"
                                      << "I";
        QTest::newRow("plain sale 5") << plain << false << "5"
                                      << "N";
        QTest::newRow("plain sale 6") << plain << false << "6"
                                      << "N";
        QTest::newRow("plain sale blank") << plain << false << ""
                                          << "N";
        QTest::newRow("plain purchase 1") << plain << true << "1"
                                          << "O";
        QTest::newRow("plain purchase 7") << plain << true << "7"
                                          << "N";
    }
    void ledgerTypes() {
        QFETCH(OrderEntry, entry);
        QFETCH(bool, purchase);
        QFETCH(QString, mode);
        QFETCH(QString, costType);
        PostingFixture f;
        ScriptedMessagesGuard messages;
        if (purchase)
            entry = PostingFixture::forSupplier(entry);
        // Both halves of the test use the same direction, chosen once here.
        const auto postNew = purchase ? PostNewPurchase : PostNewOrder;
        const auto postChange = purchase ? PostPurchaseChange : PostOrderChange;

        const QString before = f.snapshot();
        // The posting must succeed exactly when a cost type is expected.
        QCOMPARE(postNew(WithMode(entry, mode)), !costType.isEmpty());
        if (costType.isEmpty()) {
            QCOMPARE(f.snapshot(), before);
        } else {
            // Each of these reads expects the single CostInfo row that the new posting wrote.
            QCOMPARE(f.db.scalar("Select CostType from CostInfo"), costType);
            QCOMPARE(f.db.scalar("Select MoneySrc from CostInfo"), QString("1"));
            QCOMPARE(f.db.scalar("Select IsValid from CostInfo"), QString("-1"));
        }

        // A change into the mode books the same type; one that cannot be booked keeps the stored type.
        f.db.dm().ExecSql("Delete from Orders");
        // Emptying both tables gives the second half a single order and a single ledger row for
        // the scalar reads.
        f.db.dm().ExecSql("Delete from CostInfo");
        // The type a mode "1" posting books: "I" for a sale and "O" for a purchase, as the water
        // rows show.
        const QString stored = (purchase ? QString("O") : QString("I"));
        QVERIFY(postNew(WithMode(entry, "1")));
        // Uses the stored order's ID read back from the table rather than assuming 1.
        QVERIFY(postChange(WithMode(entry, mode), f.db.scalar("Select OrderID from Orders").toLongLong()));
        // A change into a refused mode leaves the stored type in place instead of failing the
        // ledger update.
        QCOMPARE(f.db.scalar("Select CostType from CostInfo"), costType.isEmpty() ? stored : costType);
    }

    // Stock after a new order of the representative entries, for sales and purchases.
    void stockOfANewOrder_data() {
        QTest::addColumn<OrderEntry>("entry");
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("withoutStockRow");
        QTest::addColumn<QString>("stock");
        const OrderEntry tickets = PostingFixture::ticketOrder();
        const OrderEntry deposit = PostingFixture::dispenserOrder();
        const OrderEntry plain = PostingFixture::cupOrder();
        // The stock starts at 100 for water, 50 for tickets, 20 for deposit goods and 30 for plain
        // goods, and the orders hold 3, 2, 2 and 4 units. Water sold gives 97 and bought gives
        // 103. Without a stock row, water and deposit goods get no row (""), while tickets and
        // plain goods get a new row holding the signed quantity, such as -2 and +2. Deposit goods
        // lent (mode 6) still lower stock to 18, and returned ones (mode 7) raise it to 22.
        QTest::newRow("water sold") << PostingFixture::waterOrder() << false << "1" << false << "97";
        QTest::newRow("water without stock row")
            << PostingFixture::waterOrder() << false << "1" << true << "";
        QTest::newRow("water bought") << PostingFixture::waterOrder() << true << "1" << false << "103";
        QTest::newRow("tickets sold") << tickets << false << "1" << false << "48";
        QTest::newRow("tickets sold, new product") << tickets << false << "1" << true << "-2";
        QTest::newRow("tickets bought") << tickets << true << "1" << false << "52";
        QTest::newRow("tickets bought, new product") << tickets << true << "1" << true << "2";
        QTest::newRow("deposit goods sold") << deposit << false << "1" << false << "18";
        QTest::newRow("deposit goods lent") << deposit << false << "6" << false << "18";
        QTest::newRow("deposit goods returned") << deposit << false << "7" << false << "22";
        QTest::newRow("deposit goods bought") << deposit << true << "1" << false << "22";
        QTest::newRow("deposit goods returned to supplier") << deposit << true << "7" << false << "22";
        QTest::newRow("deposit goods without stock row") << deposit << false << "1" << true << "";
        QTest::newRow("plain goods sold") << plain << false << "1" << false << "26";
        QTest::newRow("plain goods sold, new product") << plain << false << "1" << true << "-4";
        QTest::newRow("plain goods bought") << plain << true << "1" << false << "34";
        QTest::newRow("plain goods bought, new product") << plain << true << "1" << true << "4";
    }
    void stockOfANewOrder() {
        QFETCH(OrderEntry, entry);
        QFETCH(bool, purchase);
        QFETCH(QString, mode);
        QFETCH(bool, withoutStockRow);
        QFETCH(QString, stock);
        PostingFixture f;
        if (withoutStockRow)
            f.db.dm().ExecSql("Delete from ProductInfo where ProductType = '" + entry.OrderType + "'");
        entry = WithMode(entry, mode);
        // Purchases are redirected to the supplier with forSupplier before posting.
        QVERIFY(purchase ? PostNewPurchase(PostingFixture::forSupplier(entry)) : PostNewOrder(entry));
        // stock yields an empty string when no row exists for the type and product.
        QCOMPARE(f.stock(entry.OrderType, entry.ProductName), stock);
    }

    // A statement failing half-way leaves the database as it was.
    void failedPostingLeavesNothingBehind_data() {
        QTest::addColumn<Posting>("posting");
        QTest::addColumn<OrderEntry>("entry");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        const OrderEntry water = WithMode(PostingFixture::waterOrder(), "2");
        const OrderEntry deposit = WithMode(PostingFixture::dispenserOrder(), "6", "2");
        // Each row makes one statement fail, named by its SQL event and table, so every posting
        // step is shown to roll back. Water uses mode "2". Deposit goods use mode "6" and are
        // unpaid.
        QTest::newRow("new water, empties") << Posting::NewOrder << water << "UPDATE"
                                            << "ProductInfo";
        QTest::newRow("new water, ledger") << Posting::NewOrder << water << "INSERT"
                                           << "CostInfo";
        QTest::newRow("new water, order link") << Posting::NewOrder << water << "UPDATE"
                                               << "Orders";
        QTest::newRow("changed water, deposit") << Posting::OrderChange << water << "INSERT"
                                                << "CustMortInfo";
        QTest::newRow("changed water, ledger") << Posting::OrderChange << water << "UPDATE"
                                               << "CostInfo";
        QTest::newRow("new tickets, stock") << Posting::NewOrder << PostingFixture::ticketOrder() << "UPDATE"
                                            << "ProductInfo";
        QTest::newRow("changed tickets, stock")
            << Posting::OrderChange << PostingFixture::ticketOrder() << "UPDATE"
            << "ProductInfo";
        QTest::newRow("new deposit, record") << Posting::NewOrder << deposit << "INSERT"
                                             << "CustMortInfo";
        QTest::newRow("changed deposit, stock") << Posting::OrderChange << deposit << "UPDATE"
                                                << "ProductInfo";
        QTest::newRow("new plain goods, ledger")
            << Posting::NewOrder << PostingFixture::cupOrder() << "INSERT"
            << "CostInfo";
        QTest::newRow("quick, stock") << Posting::Quick << PostingFixture::waterOrder() << "UPDATE"
                                      << "ProductInfo";
        QTest::newRow("new purchase, ledger")
            << Posting::NewPurchase << PostingFixture::waterOrder() << "INSERT"
            << "CostInfo";
        QTest::newRow("changed purchase, customer")
            << Posting::PurchaseChange << PostingFixture::cupOrder() << "UPDATE"
            << "CustInfo";
    }
    void failedPostingLeavesNothingBehind() {
        QFETCH(Posting, posting);
        QFETCH(OrderEntry, entry);
        QFETCH(QString, event);
        QFETCH(QString, table);
        PostingFixture f;
        ScriptedMessagesGuard messages;
        // The setup order is posted before the snapshot. The changed entry (quantity 7, unpaid,
        // one rented bucket) makes the change send statements to the tables the rows name.
        if (IsChange(posting)) {
            QVERIFY(IsPurchase(posting) ? PostNewPurchase(entry) : PostNewOrder(entry));
            entry = PostingFixture::withQuantity(entry, 7);
            entry.SettleStatus = "2";
            entry.RentBuckets = 1;
        }
        const QString before = f.snapshot();
        // From here the named statement fails, so Post must report failure.
        f.failOn(event, table);
        QVERIFY(!Post(posting, entry));
        // The failing posting must not leave its transaction open.
        QVERIFY(!f.db.dm().InTransaction());
        QCOMPARE(f.snapshot(), before);
        // Failure is reported by the return value alone; no message is shown.
        QCOMPARE(messages->texts(), QStringList());
    }

    // Resolving a new customer happens before and outside the posting, so the inserted C02 row
    // survives the rolled-back order, with a zero bucket count and no order stored.
    void customerResolvedBeforeAFailedPostingStays() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        e.CustID = "C02";
        QCOMPARE(ResolveOrderCustomer(e), CustomerChange::Inserted);
        f.failOn("INSERT", "CostInfo");
        QVERIFY(!PostNewOrder(e));
        QCOMPARE(f.customer("CustName", "C02"), QString("张三"));
        QCOMPARE(f.customer("OweBucketCount", "C02"), QString("0"));
        QCOMPARE(f.db.count("Orders"), 0);
    }

    void seventhOrderTypePostsNothing_data() {
        QTest::addColumn<Posting>("posting");
        QTest::newRow("new order") << Posting::NewOrder;
        QTest::newRow("order change") << Posting::OrderChange;
        QTest::newRow("quick") << Posting::Quick;
        QTest::newRow("new purchase") << Posting::NewPurchase;
        QTest::newRow("purchase change") << Posting::PurchaseChange;
    }
    // Order type "7" at position 7 is accepted by every entry point as success, yet no SQL is sent
    // and the database is unchanged.
    void seventhOrderTypePostsNothing() {
        QFETCH(Posting, posting);
        PostingFixture f;
        OrderEntry e = PostingFixture::cupOrder();
        e.OrderType = "7";
        e.OrderTypePosition = 7;
        const QString before = f.snapshot();
        const QStringList sent = f.statementsOf([&] { QVERIFY(Post(posting, e)); });
        QCOMPARE(sent, QStringList());
        QCOMPARE(f.snapshot(), before);
    }

    // Position 0 is refused before any statement is sent. A change to the absent order 42 fails
    // for both sales and purchases without touching the data.
    void unknownPositionOrMissingOrderIsNoSuccess() {
        PostingFixture f;
        OrderEntry e = PostingFixture::cupOrder();
        e.OrderTypePosition = 0;
        const QStringList sent = f.statementsOf([&] { QVERIFY(!PostNewOrder(e)); });
        QCOMPARE(sent, QStringList());
        const QString before = f.snapshot();
        QVERIFY(!PostOrderChange(PostingFixture::cupOrder(), 42));
        QVERIFY(!PostPurchaseChange(PostingFixture::waterOrder(), 42));
        QCOMPARE(f.snapshot(), before);
    }

    // Blanks around a typed customer number do not split the customer's rows.
    void customerNumberIsWrittenTrimmed() {
        PostingFixture f;
        // Mode "6" deposit goods also write a CustMortInfo row, so both tables can be checked for
        // the trimmed number.
        OrderEntry e = WithMode(PostingFixture::dispenserOrder(), "6");
        e.CustID = " C01 ";
        QVERIFY(PostNewOrder(e));
        QCOMPARE(f.db.scalar("Select Count(*) AS N from Orders where CustID = 'C01'"), QString("1"));
        QCOMPARE(f.db.scalar("Select Count(*) AS N from CustMortInfo where CustID = 'C01'"), QString("1"));
    }
};

// Generates main for this test class; the moc include is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(TestPostingRules)
#include "tst_postingrules.moc"
