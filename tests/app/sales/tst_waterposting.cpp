/*
 * Tests for the posting of water orders: each test builds a fresh PostingFixture, posts an
 * OrderEntry through PostNewOrder or PostOrderChange, and checks the resulting customer counters,
 * ProductInfo stock, CustMortInfo deposit rows and CostInfo rows. statementsOf captures the SQL
 * text sent while its lambda runs, so several tests pin down the exact statements and their order
 * as well as the data left behind. A change to a stored order is expected to move every counter
 * only by the difference between the stored and the new entry. The checks imply the fixture's
 * starting stock for 纯净水: 100 of type '1', 10 of type '2' and 50 of type '3'.
 */
#include <QtTest>

#include "clock.h"
#include "postingfixture.h"
#include "sales/posting/orderposting.h"

// Qt Test class: every private slot runs as a test, and a slot ending in _data supplies the rows
// for the slot of the same name.
class TestWaterPosting : public QObject {
    Q_OBJECT
private slots:
    // With SettleMode "2" a paid order takes tickets: TicketCount falls by the quantity and the
    // type '3' stock rises by it.
    void newOrderSendsItsStatementsInOrder() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        e.SettleMode = "2";
        e.RentBuckets = 2;
        // fromUnits(600000) appears as 60 in the SQL, so 10000 units make one money unit.
        e.RentAmount = Money::fromUnits(600000);
        // The lambda runs inside statementsOf, so only the statements of this one posting are
        // recorded, in the order they were sent.
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostNewOrder(e)); });
        const QStringList expected{
            "Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, CustAddr, ContactName, "
            "ProductName, Quantity, OnePrice, TotalPrice, BackBucketType, ReturnBuckets, OweBuckets, "
            "SettleStatus, SettleMode, DeliverName, IsWashMachine, ShipSalary, Memo, SettleDate, "
            "RentBuckets, "
            "RentAmount) Values('2026-12-12 "
            "09:30:00','1','C01','张三','13800138000','北京路1号','李四','纯净水',"
            "3,12.5,37.5,'纯净水',2,1,'1','2','王五',-1,1.5,'备注','2026-12-12 09:30:00',2,60)",
            "Select Max(OrderID) from Orders",
            "Update CustInfo set LastDeliverDate = #2026-12-12#, LastWashDate = #2026-12-12#, OweBucketCount "
            "= "
            "OweBucketCount + 1, RentBucketCount = RentBucketCount + 2, RentBucketAmt = RentBucketAmt +60, "
            "TicketCount = TicketCount - 3 where CustID = 'C01'",
            "Select * from ProductInfo Where ProductType = '3' and ProductName = '纯净水'",
            "Update ProductInfo Set QuantityInStore = QuantityInStore + 3 where ProductType = '3' and "
            "ProductName "
            "= '纯净水'",
            "Select * from CustMortInfo where CustID = 'C01' and MortType = '2' and MortName = '纯净水'",
            "Insert into CustMortInfo(CustID, MortType, MortName, Quantity, Amount) "
            "Values('C01','2','纯净水',2,60)",
            "Update ProductInfo Set QuantityInStore = QuantityInStore - 3 where ProductType = '1' and "
            "ProductName "
            "= '纯净水'",
            "Select * from ProductInfo where ProductType = '2' and ProductName = '纯净水'",
            "Update ProductInfo Set QuantityInStore = QuantityInStore + 2 where ProductType = '2' and "
            "ProductName "
            "= '纯净水'",
            "Insert into CostInfo(CostDate,  CostName, CostType, CostAmt, RealAmt, Memo, AgentName, "
            "MoneySrc, "
            "IsValid) Values('2026-12-12 09:30:00','1','I',37.5,37.5,'备注','admin','1',-1)",
            "Select Max(CostID) from CostInfo",
            "Update Orders Set CostID = 1 Where OrderID = 1"};
        // Order matters: Max(OrderID) and Max(CostID) are read right after their inserts, and the
        // new CostID (1) is written back onto order 1 last.
        QCOMPARE(sent, expected);

        QCOMPARE(f.customer("LastDeliverDate").left(10), QString("2026-12-12"));
        QCOMPARE(f.customer("LastWashDate").left(10), QString("2026-12-12"));
        QCOMPARE(f.customer("OweBucketCount"), QString("1"));
        QCOMPARE(f.customer("RentBucketCount"), QString("2"));
        QCOMPARE(f.customer("RentBucketAmt"), QString("60"));
        // The customer starts at 0 tickets and this order takes 3, so the balance goes negative.
        QCOMPARE(f.customer("TicketCount"), QString("-3"));
        // SettleStatus '1' counts as paid, so nothing is owed; the next test leaves 37.5 unpaid
        // with status "2".
        QCOMPARE(f.customer("UnPayAmt"), QString("0"));
        // Stock of type '1' is 100 - 3, type '2' is 10 + 2 returned buckets, type '3' is 50 + 3
        // tickets.
        QCOMPARE(f.stock("1", "纯净水"), QString("97"));
        QCOMPARE(f.stock("2", "纯净水"), QString("12"));
        QCOMPARE(f.stock("3", "纯净水"), QString("53"));
        QCOMPARE(f.db.scalar("Select Quantity from CustMortInfo where MortType = '2'"), QString("2"));
        QCOMPARE(f.db.scalar("Select Amount from CustMortInfo where MortType = '2'"), QString("60"));
        QCOMPARE(f.db.scalar("Select CostID from Orders where OrderID = 1"), QString("1"));
        // A paid order gets the clock's time as its SettleDate.
        QCOMPARE(f.db.scalar("Select SettleDate from Orders where OrderID = 1").left(16),
                 QString("2026-12-12 09:30"));
        QCOMPARE(f.db.scalar("Select RealAmt from CostInfo where CostID = 1"), QString("37.5"));
    }

    void changeSendsItsStatementsAndMovesByTheDifference() {
        PostingFixture f;
        OrderEntry stored = PostingFixture::waterOrder();
        // Stored unpaid, so the change to a paid entry must take the 37.5 back off UnPayAmt.
        stored.SettleStatus = "2";
        QVERIFY(PostNewOrder(stored));
        QCOMPARE(f.customer("UnPayAmt"), QString("37.5"));
        // The clock moves on so that the change's SettleDate (10:00) can be told apart from the
        // OrderDate (09:30).
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0)));

        // Against the stored order: quantity 3→5, returned buckets 2→4, owed 1→1, rented 0→1, and
        // tickets taken up under mode "2".
        OrderEntry e = PostingFixture::withQuantity(PostingFixture::waterOrder(), 5);
        e.SettleMode = "2";
        e.ReturnBuckets = 4;
        e.RentBuckets = 1;
        e.RentAmount = Money::fromUnits(300000);
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostOrderChange(e, 1)); });
        // The stored order took no tickets, so all 5 are taken now and the type '3' stock rises by
        // 5, while type '1' moves by -2 and type '2' by +2.
        const QStringList expected{
            "Select * from Orders where OrderID = 1",
            "Update Orders Set OrderDate = '2026-12-12 09:30:00',Quantity = 5,OnePrice = 12.5,TotalPrice = "
            "62.5,ReturnBuckets = 4,OweBuckets = 1,SettleStatus = '1',SettleMode = '2',DeliverName = "
            "'王五',IsWashMachine = -1,ShipSalary = 1.5,Memo = '备注',BackBucketType = '纯净水',SettleDate = "
            "'2026-12-12 10:00:00',RentBuckets = 1,RentAmount = 30 where OrderID = 1",
            "Update CustInfo set LastDeliverDate = #2026-12-12#, LastWashDate = #2026-12-12#, OweBucketCount "
            "= "
            "OweBucketCount + 0, RentBucketCount = RentBucketCount + 1, RentBucketAmt = RentBucketAmt +30, "
            "TicketCount = TicketCount - 5, UnPayAmt = UnPayAmt - 37.5 where CustID = 'C01'",
            "Select * from CustMortInfo where CustID = 'C01' and MortType = '2' and MortName = '纯净水'",
            "Insert into CustMortInfo(CustID, MortType, MortName, Quantity, Amount) "
            "Values('C01','2','纯净水',1,30)",
            "Update ProductInfo Set QuantityInStore = QuantityInStore + -2 where ProductType = '1' and "
            "ProductName = '纯净水'",
            "Select * from ProductInfo where ProductType = '2' and ProductName = '纯净水'",
            "Update ProductInfo Set QuantityInStore = QuantityInStore + 2 where ProductType = '2' and "
            "ProductName "
            "= '纯净水'",
            "Select * from ProductInfo Where ProductType = '3' and ProductName = '纯净水'",
            "Update ProductInfo Set QuantityInStore = QuantityInStore + 5 where ProductType = '3' and "
            "ProductName "
            "= '纯净水'",
            "Update CostInfo Set CostDate = '2026-12-12 09:30:00', CostType = 'I',CostAmt = 62.5,RealAmt = "
            "62.5,Memo = '备注',AgentName = 'admin' where CostID = 1"};
        // The order and its cost row are updated in place: Orders and CostInfo each still hold one
        // row, and CostAmt and RealAmt become 62.5.
        QCOMPARE(sent, expected);

        QCOMPARE(f.customer("UnPayAmt"), QString("0"));
        QCOMPARE(f.customer("TicketCount"), QString("-5"));
        QCOMPARE(f.customer("OweBucketCount"), QString("1"));
        QCOMPARE(f.customer("RentBucketCount"), QString("1"));
        QCOMPARE(f.customer("RentBucketAmt"), QString("30"));
        // Stock of type '1' is 97 - 2, type '2' is 12 + 2, type '3' is 50 + 5.
        QCOMPARE(f.stock("1", "纯净水"), QString("95"));
        QCOMPARE(f.stock("2", "纯净水"), QString("14"));
        QCOMPARE(f.stock("3", "纯净水"), QString("55"));
        QCOMPARE(f.db.count("Orders"), 1);
        QCOMPARE(f.db.count("CostInfo"), 1);
        QCOMPARE(f.db.scalar("Select SettleDate from Orders"), QString("2026-12-12 10:00:00"));
        QCOMPARE(f.db.scalar("Select CostAmt from CostInfo"), QString("62.5"));
        QCOMPARE(f.db.scalar("Select RealAmt from CostInfo"), QString("62.5"));
    }

    // Each row gives the stored order's mode, the new mode, status and quantity, the TicketCount
    // clause expected in the CustInfo update (empty meaning none at all), and the expected moves
    // of the ticket balance and of the type '3' stock.
    void ticketsOfAChange_data() {
        QTest::addColumn<QString>("oldMode");
        QTest::addColumn<QString>("newMode");
        QTest::addColumn<QString>("newStatus");
        QTest::addColumn<int>("newQuantity");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<int>("balanceMove");
        QTest::addColumn<int>("stockMove");
        QTest::newRow("tickets kept, same quantity") << "2"
                                                     << "2"
                                                     << "1" << 3 << "" << 0 << 0;
        QTest::newRow("tickets kept, more") << "2"
                                            << "2"
                                            << "1" << 5 << ", TicketCount = TicketCount + -2" << -2 << 2;
        // Unpaid rows still move the customer's balance but leave the ticket stock where it was.
        QTest::newRow("tickets kept, more, unpaid")
            << "2"
            << "2"
            << "2" << 5 << ", TicketCount = TicketCount + -2" << -2 << 0;
        // Going from mode "2" to "1" gives the 3 tickets back: balance +3, stock -3.
        QTest::newRow("tickets given up") << "2"
                                          << "1"
                                          << "1" << 3 << ", TicketCount = TicketCount + 3" << 3 << -3;
        QTest::newRow("tickets given up, unpaid") << "2"
                                                  << "1"
                                                  << "2" << 3 << ", TicketCount = TicketCount + 3" << 3 << 0;
        QTest::newRow("tickets taken up") << "1"
                                          << "2"
                                          << "1" << 5 << ", TicketCount = TicketCount - 5" << -5 << 5;
        QTest::newRow("tickets taken up, unpaid") << "1"
                                                  << "2"
                                                  << "2" << 5 << ", TicketCount = TicketCount - 5" << -5 << 0;
        // Neither mode "1" nor mode "3" takes tickets, so no TicketCount clause is sent.
        QTest::newRow("no tickets") << "1"
                                    << "3"
                                    << "1" << 5 << "" << 0 << 0;
    }
    void ticketsOfAChange() {
        QFETCH(QString, oldMode);
        QFETCH(QString, newMode);
        QFETCH(QString, newStatus);
        QFETCH(int, newQuantity);
        QFETCH(QString, clause);
        QFETCH(int, balanceMove);
        QFETCH(int, stockMove);
        PostingFixture f;
        OrderEntry stored = PostingFixture::waterOrder();
        stored.SettleMode = oldMode;
        QVERIFY(PostNewOrder(stored));
        // Both baselines are read after the first posting, so only the moves caused by the change
        // are compared.
        const int balance = f.customer("TicketCount").toInt();
        const int ticketStock = f.stock("3", "纯净水").toInt();

        OrderEntry e = PostingFixture::withQuantity(PostingFixture::waterOrder(), newQuantity);
        e.SettleMode = newMode;
        e.SettleStatus = newStatus;
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostOrderChange(e, 1)); });
        // value(0) yields an empty string when no CustInfo update was sent, which the checks then
        // treat as carrying no clause.
        const QString customerStatement = sent.filter("Update CustInfo").value(0);
        if (clause.isEmpty())
            QVERIFY2(!customerStatement.contains("TicketCount"), qPrintable(customerStatement));
        else
            QVERIFY2(customerStatement.contains(
                         QRegularExpression(QRegularExpression::escape(clause) + "(,| where)")),
                     qPrintable(customerStatement));
        QCOMPARE(f.customer("TicketCount").toInt() - balance, balanceMove);
        QCOMPARE(f.stock("3", "纯净水").toInt() - ticketStock, stockMove);
    }

    void ticketPaymentLeftUnpaidTakesNoTickets() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        e.SettleMode = "2";
        e.SettleStatus = "2";
        QVERIFY(PostNewOrder(e));
        // Mode "2" left unpaid takes no tickets on a new order: the balance stays 0 and the ticket
        // stock stays 50.
        QCOMPARE(f.customer("TicketCount"), QString("0"));
        QCOMPARE(f.stock("3", "纯净水"), QString("50"));
        QCOMPARE(f.customer("UnPayAmt"), QString("37.5"));
        // An unpaid order records nothing received and gets a null SettleDate.
        QCOMPARE(f.db.scalar("Select RealAmt from CostInfo"), QString("0"));
        QCOMPARE(f.db.scalar("Select SettleDate from Orders"), QString());
    }

    void firstTicketsCreateTheTicketStockRow() {
        PostingFixture f;
        // With no type '3' row left, the first ticket posting has to insert the row with 3 rather
        // than update it.
        f.db.dm().ExecSql("Delete from ProductInfo where ProductType = '3'");
        OrderEntry e = PostingFixture::waterOrder();
        e.SettleMode = "2";
        QVERIFY(PostNewOrder(e));
        QCOMPARE(f.stock("3", "纯净水"), QString("3"));
    }

    void fractionOfAQuantityStaysOnTheOrderOnly() {
        PostingFixture f;
        // The order keeps the quantity 2.5, but stock and owed counts move by whole buckets: 100 -
        // 2 = 98, and 1.5 owed adds 1.
        OrderEntry e = PostingFixture::withQuantity(PostingFixture::waterOrder(), 2.5);
        e.OweBuckets = 1.5;
        QVERIFY(PostNewOrder(e));
        QCOMPARE(f.db.scalar("Select Quantity from Orders"), QString("2.5"));
        QCOMPARE(f.stock("1", "纯净水"), QString("98"));
        QCOMPARE(f.customer("OweBucketCount"), QString("1"));
    }

    void blankBucketProductGetsItsOwnRow() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        // An empty bucket product name is a name of its own, so the 2 returned buckets go to a new
        // type '2' row named '' and the 纯净水 row stays at 10.
        e.BackBucketType = "";
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostNewOrder(e)); });
        QVERIFY(sent.contains(
            "Insert into ProductInfo(ProductType, ProductName, QuantityInStore) Values('2','',2)"));
        QCOMPARE(f.stock("2", ""), QString("2"));
        QCOMPARE(f.stock("2", "纯净水"), QString("10"));
    }

    // A change that repeats the stored entry still sends every statement, with zero moves, and
    // leaves the data unchanged.
    void unchangedOrderStillRunsEveryStatement() {
        PostingFixture f;
        QVERIFY(PostNewOrder(PostingFixture::waterOrder()));
        const QString before = f.snapshot();
        const QStringList sent =
            f.statementsOf([&] { QVERIFY(PostOrderChange(PostingFixture::waterOrder(), 1)); });
        // Seven statements: read the order, update it, update the customer, update type '1' stock,
        // read and update type '2' stock, update the cost row; with no rent and no tickets nothing
        // else is sent.
        QCOMPARE(sent.size(), 7);
        QVERIFY(
            sent.at(2).contains("OweBucketCount = OweBucketCount + 0, RentBucketCount = RentBucketCount + 0, "
                                "RentBucketAmt = RentBucketAmt +0 where"));
        QVERIFY(sent.at(3).contains("QuantityInStore + 0 where ProductType = '1'"));
        QCOMPARE(f.snapshot(), before);
    }

    // The order's empties were booked to the product named before; they move with the new name.
    void changedBucketProductMovesTheBookedEmpties() {
        PostingFixture f;
        // The 7 in this row is the stock, as the final 7 + 3 = 10 shows.
        f.db.dm().ExecSql("Insert into ProductInfo Values('矿泉水','2',0,7,0,'')");
        QVERIFY(PostNewOrder(PostingFixture::waterOrder()));
        QCOMPARE(f.stock("2", "纯净水"), QString("12"));
        OrderEntry e = PostingFixture::waterOrder();
        e.BackBucketType = "矿泉水";
        e.ReturnBuckets = 3;
        QVERIFY(PostOrderChange(e, 1));
        // The order's 2 empties leave the old name, 12 - 2, and the 3 now returned go to the new
        // one, 7 + 3.
        QCOMPARE(f.stock("2", "纯净水"), QString("10"));
        QCOMPARE(f.stock("2", "矿泉水"), QString("10"));
    }

    // Rented buckets lowered to none: the deposit record follows the customer's count.
    void rentedBucketsLoweredToNone() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        e.RentBuckets = 2;
        e.RentAmount = Money::fromUnits(600000);
        QVERIFY(PostNewOrder(e));
        e.RentBuckets = 0;
        // Money() is zero, so the change moves the rent by -2 buckets and -60.
        e.RentAmount = Money();
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostOrderChange(e, 1)); });
        QVERIFY(sent.filter("Update CustInfo")
                    .value(0)
                    .contains(
                        "RentBucketCount = RentBucketCount + -2, RentBucketAmt = RentBucketAmt +-60 where"));
        QCOMPARE(f.customer("RentBucketCount"), QString("0"));
        QCOMPARE(f.customer("RentBucketAmt"), QString("0"));
        // The deposit row's Quantity drops to 0, but its Amount keeps the 60 it was created with.
        QCOMPARE(f.db.scalar("Select Quantity from CustMortInfo"), QString("0"));
        QCOMPARE(f.db.scalar("Select Amount from CustMortInfo"), QString("60"));
    }

    void moreRentedBucketsAddToTheRecordCountOnly() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        e.RentBuckets = 2;
        e.RentAmount = Money::fromUnits(600000);
        QVERIFY(PostNewOrder(e));
        // The same entry posted twice: the second posting adds to the existing deposit row instead
        // of inserting one.
        QVERIFY(PostNewOrder(e));
        QCOMPARE(f.db.count("CustMortInfo"), 1);
        QCOMPARE(f.db.scalar("Select Quantity from CustMortInfo"), QString("4"));
        // Amount stays at the first posting's 60 while the customer's RentBucketAmt sums both
        // orders, 60 + 60.
        QCOMPARE(f.db.scalar("Select Amount from CustMortInfo"), QString("60"));
        QCOMPARE(f.customer("RentBucketAmt"), QString("120"));
    }

    void owedBucketsMoveByTheDifference_data() {
        QTest::addColumn<int>("owed");
        QTest::addColumn<QString>("clause");
        // Order 2 owes 1 as stored, so 4 owed moves the count by +3 and 0 owed by -1.
        QTest::newRow("more owed") << 4 << "OweBucketCount = OweBucketCount + 3,";
        QTest::newRow("all returned") << 0 << "OweBucketCount = OweBucketCount + -1,";
    }
    void owedBucketsMoveByTheDifference() {
        QFETCH(int, owed);
        QFETCH(QString, clause);
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        QVERIFY(PostNewOrder(e));
        QVERIFY(PostNewOrder(e));
        // Two postings of the same entry owe 1 each; only order 2 is changed, so the total becomes
        // 1 + owed.
        QCOMPARE(f.customer("OweBucketCount"), QString("2"));
        e.OweBuckets = owed;
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostOrderChange(e, 2)); });
        QVERIFY2(sent.filter("Update CustInfo").value(0).contains(clause), qPrintable(sent.join('\n')));
        QCOMPARE(f.customer("OweBucketCount"), QString::number(1 + owed));
        QCOMPARE(f.db.scalar("Select OweBuckets from Orders where OrderID = 2"), QString::number(owed));
    }

    void changedRentCountMovesTheExistingRecord_data() {
        QTest::addColumn<int>("rented");
        QTest::newRow("more") << 5;
        QTest::newRow("fewer") << 1;
    }
    void changedRentCountMovesTheExistingRecord() {
        QFETCH(int, rented);
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        e.RentBuckets = 2;
        e.RentAmount = Money::fromUnits(600000);
        QVERIFY(PostNewOrder(e));
        e.RentBuckets = rented;
        e.RentAmount = Money::fromUnits(300000 * rented);
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostOrderChange(e, 1)); });
        // The existing row is moved by the difference from the stored 2 rentals, so "fewer" sends
        // "+ -1".
        QVERIFY(sent.contains("Update CustMortInfo Set Quantity = Quantity + " + QString::number(rented - 2) +
                              " where CustID = 'C01' and MortType = '2' and MortName = '纯净水'"));
        QCOMPARE(f.db.count("CustMortInfo"), 1);
        QCOMPARE(f.db.scalar("Select Quantity from CustMortInfo"), QString::number(rented));
        // The record keeps the money it was created with.
        QCOMPARE(f.db.scalar("Select Amount from CustMortInfo"), QString("60"));
        QCOMPARE(f.customer("RentBucketCount"), QString::number(rented));
        // RentAmount is 30 per rented bucket, so the customer's amount follows the new count, not
        // the kept 60.
        QCOMPARE(f.customer("RentBucketAmt"), QString::number(30 * rented));
    }

    void changeMovesTheOrderDate() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        QVERIFY(PostNewOrder(e));
        // The order is moved two days back, to 2026-12-10 08:05.
        e.OrderDate = QDateTime(QDate(2026, 12, 10), QTime(8, 5, 0));
        QVERIFY(PostOrderChange(e, 1));
        QCOMPARE(f.db.scalar("Select OrderDate from Orders"), QString("2026-12-10 08:05:00"));
        // The cost row's date follows the order date.
        QCOMPARE(f.db.scalar("Select CostDate from CostInfo"), QString("2026-12-10 08:05:00"));
        // A paid order keeps the day it was paid.
        QCOMPARE(f.db.scalar("Select SettleDate from Orders"), QString("2026-12-12 09:30:00"));
        // The customer's last delivery and wash dates take the new day at midnight, not the day of
        // the first posting.
        QCOMPARE(f.customer("LastDeliverDate"), QString("2026-12-10 00:00:00"));
        QCOMPARE(f.customer("LastWashDate"), QString("2026-12-10 00:00:00"));
        // These counts use #-delimited date literals, so the stored values must match by day in
        // the database's own date handling.
        QCOMPARE(f.db.count("CustInfo where LastDeliverDate = #2026-12-10#"), 1);
        QCOMPARE(f.db.count("Orders where OrderDate like #2026/12/10#"), 1);
        QCOMPARE(f.db.count("Orders where OrderDate like #2026/12/12#"), 0);
        // Only the date changed, so the owed buckets and the type '1' stock keep the first
        // posting's values.
        QCOMPARE(f.customer("OweBucketCount"), QString("1"));
        QCOMPARE(f.stock("1", "纯净水"), QString("97"));
    }

    void quotesInTextAreDoubled() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        e.Memo = "O'Brien's";
        e.DeliverName = "D'Arcy";
        // Single quotes in text fields must survive the SQL literals and read back unchanged, both
        // on the order and on its cost row.
        QVERIFY(PostNewOrder(e));
        QCOMPARE(f.db.scalar("Select Memo from Orders"), QString("O'Brien's"));
        QCOMPARE(f.db.scalar("Select DeliverName from Orders"), QString("D'Arcy"));
        QCOMPARE(f.db.scalar("Select Memo from CostInfo"), QString("O'Brien's"));
    }
};

// QTEST_MAIN supplies main() and runs every slot; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestWaterPosting)
#include "tst_waterposting.moc"
