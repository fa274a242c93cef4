/*
 * Tests purchase postings: the exact SQL of a water purchase and its later change, a missing
 * empty-bucket stock row, stock rises in each product group, and ticket and returned-deposit
 * purchases. waterPurchase builds the common supplier entry. TransactionWatch and RestoreMessages
 * swap the global message service to see whether a message appears while the posting's transaction
 * is open. Each test uses a fresh PostingFixture, and the change tests change order 1 after
 * posting it new.
 */
#include <QtTest>

#include <memory>
#include "data/dmwater.h"
#include "postingfixture.h"
#include "sales/posting/orderposting.h"
#include "scriptedmessages.h"

// Lets OrderEntry be used as a test-data column.
Q_DECLARE_METATYPE(OrderEntry)

namespace {

// A hundred buckets of water bought at 8 from S01, eighty empties handed back, unpaid.
OrderEntry waterPurchase() {
    OrderEntry e = PostingFixture::forSupplier(PostingFixture::waterOrder());
    // The SQL below writes this price as 8, so 80000 units make 8.
    e.OnePrice = Money::fromUnits(80000);
    // Set after the price so the total becomes 100 × 8 = 800, as the Insert shows.
    e = PostingFixture::withQuantity(e, 100);
    e.ReturnBuckets = 80;
    // 100 delivered minus 80 returned leaves 20 owed, added to the supplier's OweBucketCount.
    e.OweBuckets = 20;
    // An empty Money is written as ShipSalary 0.
    e.ShipSalary = Money();
    e.SettleStatus = "2";
    return e;
}

// Notes whether a message was shown while the posting's transaction was open.
class TransactionWatch : public ScriptedMessages {
public:
    // The flag latches true if any message appears inside a transaction; the call is then
    // forwarded so texts() still records it.
    void information(const QString& title, const QString& text) override {
        shownInTransaction = shownInTransaction || DataModule().InTransaction();
        ScriptedMessages::information(title, text);
    }
    bool shownInTransaction = false;
};

// Holds the service that SetMessageService hands back and reinstalls it when the test's scope
// ends, so the swap does not outlast the test.
struct RestoreMessages {
    ~RestoreMessages() { SetMessageService(std::move(previous)); }
    std::unique_ptr<MessageService> previous;
};

}  // namespace

class TestPurchasePosting : public QObject {
    Q_OBJECT
private slots:
    void waterPurchaseNewAndChange() {
        PostingFixture f;
        // Statement order: insert the order, read its ID, update the supplier, raise water stock
        // by 100, look up the empty-bucket row, lower it by the 80 returned, insert the ledger
        // row, then link it to the order.
        const QStringList sentNew = f.statementsOf([&] { QVERIFY(PostNewPurchase(waterPurchase())); });
        QCOMPARE(
            sentNew,
            QStringList(
                {"Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, CustAddr, "
                 "ContactName, "
                 "ProductName, Quantity, OnePrice, TotalPrice, BackBucketType, ReturnBuckets, OweBuckets, "
                 "SettleStatus, SettleMode, DeliverName, IsWashMachine, ShipSalary, Memo, RentBuckets, "
                 "RentAmount) Values('2026-12-12 09:30:00','1','S01','清泉水厂','010-1','北京路1号','李四',"
                 "'纯净水',100,8,800,'纯净水',80,20,'2','1','王五',0,0,'备注',0,0)",
                 "Select Max(OrderID) from Orders",
                 "Update CustInfo set LastDeliverDate = #2026-12-12#, OweBucketCount = OweBucketCount + 20, "
                 "RentBucketCount = RentBucketCount + 0, RentBucketAmt = RentBucketAmt +0, UnPayAmt = "
                 "UnPayAmt "
                 "+ 800 where CustID = 'S01'",
                 "Update ProductInfo Set QuantityInStore = QuantityInStore + 100 where ProductType = '1' and "
                 "ProductName = '纯净水'",
                 "Select * from ProductInfo where ProductType = '2' and ProductName = '纯净水'",
                 "Update ProductInfo Set QuantityInStore = QuantityInStore - 80 where ProductType = '2' and "
                 "ProductName = '纯净水'",
                 "Insert into CostInfo(CostDate,  CostName, CostType, CostAmt, RealAmt, Memo, AgentName, "
                 "MoneySrc, IsValid) Values('2026-12-12 09:30:00','1','O',800,0,'备注','admin','1',-1)",
                 "Select Max(CostID) from CostInfo", "Update Orders Set CostID = 1 Where OrderID = 1"}));
        // Water stock is 100 + 100 = 200 and empty-bucket stock is 10 − 80 = −70; the supplier
        // owes 800.
        QCOMPARE(f.stock("1", "纯净水"), QString("200"));
        QCOMPARE(f.stock("2", "纯净水"), QString("-70"));
        QCOMPARE(f.customer("UnPayAmt", "S01"), QString("800"));

        OrderEntry e = PostingFixture::withQuantity(waterPurchase(), 120);
        e.ReturnBuckets = 90;
        e.SettleStatus = "1";
        e.BackBucketType = "矿泉水";
        // The change to 120 at 8 gives 960 and is paid, so the stored 800 is taken back off
        // UnPayAmt, leaving 0. Stock rises by the difference of 20 to 220. Returns go from 80 to
        // 90, written as "+ -10", giving −80. RealAmt becomes 960 and OweBucketCount gets + 0.
        const QStringList sentChange = f.statementsOf([&] { QVERIFY(PostPurchaseChange(e, 1)); });
        QCOMPARE(
            sentChange,
            QStringList(
                {"Select * from Orders where OrderID = 1",
                 "Update Orders Set OrderDate = '2026-12-12 09:30:00',Quantity = 120,OnePrice = "
                 "8,TotalPrice = 960,ReturnBuckets = 90,OweBuckets = 20,SettleStatus = '1',SettleMode = "
                 "'1',DeliverName = '王五',IsWashMachine = 0,Memo = '备注',SettleDate = '2026-12-12 "
                 "09:30:00',RentBuckets = 0,RentAmount = 0 where OrderID = 1",
                 "Update CustInfo set LastDeliverDate = #2026-12-12#, OweBucketCount = OweBucketCount + "
                 "0, RentBucketCount = RentBucketCount + 0, RentBucketAmt = RentBucketAmt +0, UnPayAmt = "
                 "UnPayAmt - 800 where CustID = 'S01'",
                 "Update ProductInfo Set QuantityInStore = QuantityInStore + 20 where ProductType = '1' "
                 "and ProductName = '纯净水'",
                 "Update ProductInfo Set QuantityInStore = QuantityInStore + -10 where ProductType = "
                 "'2' and ProductName = '纯净水'",
                 "Update CostInfo Set CostDate = '2026-12-12 09:30:00', CostType = 'O',CostAmt = "
                 "960,RealAmt = 960,Memo = '备注',AgentName = 'admin' where CostID = 1"}));
        QCOMPARE(f.stock("1", "纯净水"), QString("220"));
        QCOMPARE(f.stock("2", "纯净水"), QString("-80"));
        QCOMPARE(f.customer("UnPayAmt", "S01"), QString("0"));
        // The Orders update has no BackBucketType, so the changed bucket type is not stored.
        QCOMPARE(f.db.scalar("Select BackBucketType from Orders"), QString("纯净水"));
    }

    void missingEmptyBucketStockIsReportedAndSkipped() {
        PostingFixture f;
        // The raw pointer stays usable after ownership passes to the service, because the service
        // is kept installed until restore runs.
        auto* messages = new TransactionWatch;
        const RestoreMessages restore{SetMessageService(std::unique_ptr<MessageService>(messages))};
        // Removes every empty-bucket stock row before posting.
        f.db.dm().ExecSql("Delete from ProductInfo where ProductType = '2'");
        QVERIFY(PostNewPurchase(waterPurchase()));
        // The only message is the missing-stock report.
        QCOMPARE(messages->texts(), QStringList({"回桶产品库存没有信息!"}));
        // Its modal loop must not run while the posting holds the write lock.
        QVERIFY(!messages->shownInTransaction);
        // The posting still succeeds: the order, the ledger row and the water stock (200) are
        // written, and no empty-bucket row is created.
        QCOMPARE(f.db.count("Orders"), 1);
        QCOMPARE(f.db.count("CostInfo"), 1);
        QCOMPARE(f.stock("2", "纯净水"), QString());
        QCOMPARE(f.stock("1", "纯净水"), QString("200"));
    }

    void changedQuantityRaisesStockInEveryGroup_data() {
        QTest::addColumn<OrderEntry>("entry");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("stockBefore");
        // stockBefore is each group's starting stock; the type column is the stock group, which
        // differs from the settle mode.
        QTest::newRow("water") << waterPurchase() << "1"
                               << "1" << 100;
        QTest::newRow("tickets") << PostingFixture::ticketOrder() << "1"
                                 << "3" << 50;
        QTest::newRow("deposit goods") << PostingFixture::dispenserOrder() << "1"
                                       << "4" << 20;
        QTest::newRow("deposit goods returned") << PostingFixture::dispenserOrder() << "7"
                                                << "4" << 20;
        QTest::newRow("plain goods") << PostingFixture::cupOrder() << "1"
                                     << "6" << 30;
    }
    void changedQuantityRaisesStockInEveryGroup() {
        QFETCH(OrderEntry, entry);
        QFETCH(QString, mode);
        QFETCH(QString, type);
        QFETCH(int, stockBefore);
        PostingFixture f;
        ScriptedMessagesGuard messages;
        // Each group starts with a new purchase of 100 and is then changed to 120. The stock ends
        // at stockBefore + 120, so the change adds only the 20 difference. This also holds for
        // returned deposit goods (mode 7).
        OrderEntry e = PostingFixture::withQuantity(PostingFixture::forSupplier(entry), 100);
        e.SettleMode = mode;
        QVERIFY(PostNewPurchase(e));
        QCOMPARE(f.stock(type, e.ProductName).toInt(), stockBefore + 100);
        QVERIFY(PostPurchaseChange(PostingFixture::withQuantity(e, 120), 1));
        QCOMPARE(f.stock(type, e.ProductName).toInt(), stockBefore + 120);
        QCOMPARE(messages->texts(), QStringList());
    }

    // With no ticket stock row, the purchase creates one holding 2 and adds 2 to the supplier's
    // TicketCount.
    void ticketPurchaseRaisesStockAndTheSupplierBalance() {
        PostingFixture f;
        f.db.dm().ExecSql("Delete from ProductInfo where ProductType = '3'");
        QVERIFY(PostNewPurchase(PostingFixture::forSupplier(PostingFixture::ticketOrder())));
        QCOMPARE(f.stock("3", "纯净水"), QString("2"));
        QCOMPARE(f.customer("TicketCount", "S01"), QString("2"));
    }

    // Returning deposit goods (mode 7) with no stored deposit record writes a negative record of
    // −2 × −100 = −200. Stock rises from 20 to 22, and the ledger books "I", matching the "deposit
    // purchase 7" row of the posting-rules test.
    void returnedDepositWithoutRecordNegatesThePrice() {
        PostingFixture f;
        OrderEntry e = PostingFixture::forSupplier(PostingFixture::dispenserOrder());
        e.SettleMode = "7";
        QVERIFY(PostNewPurchase(e));
        QCOMPARE(f.db.scalar("Select Quantity from CustMortInfo"), QString("-2"));
        QCOMPARE(f.db.scalar("Select Price from CustMortInfo"), QString("-100"));
        QCOMPARE(f.db.scalar("Select Amount from CustMortInfo"), QString("-200"));
        QCOMPARE(f.stock("4", "饮水机"), QString("22"));
        QCOMPARE(f.db.scalar("Select CostType from CostInfo"), QString("I"));
    }
};

// Generates main for this test class; the moc include follows from the in-file Q_OBJECT class.
QTEST_MAIN(TestPurchasePosting)
#include "tst_purchaseposting.moc"
