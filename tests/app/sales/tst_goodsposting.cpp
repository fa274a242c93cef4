/*
 * Checks the SQL that PostNewOrder and PostOrderChange send, and the balances they leave, for
 * tickets, deposit goods and plain goods. A new order is inserted and its id read back. Customer
 * counters, deposit records and product stock are moved, and a CostInfo ledger row is inserted and
 * linked to the order. A change reads the stored order and rewrites it, moves customers, deposits
 * and stock by the difference between the stored and new values, and then updates the same ledger
 * row. Each case uses a fresh PostingFixture, so the first order is OrderID 1 and its ledger row
 * is CostID 1.
 */
#include <QtTest>

#include "clock.h"
#include "postingfixture.h"
#include "sales/posting/orderposting.h"

// Lets OrderEntry values be a data column of missingStockRows.
Q_DECLARE_METATYPE(OrderEntry)

namespace {

// Shared start of every new-order insert; the columns after TotalPrice differ by group and are
// appended in each test.
const QString OrderColumns =
    "Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, CustAddr, ContactName, "
    "ProductName, "
    "Quantity, OnePrice, TotalPrice, ";
// Shared start of the ledger insert, with the fixture's clock time and CostName '1'. The type,
// amounts, memo, agent, money source and IsValid follow in each test.
const QString LedgerInsert =
    "Insert into CostInfo(CostDate,  CostName, CostType, CostAmt, RealAmt, Memo, AgentName, MoneySrc, "
    "IsValid) "
    "Values('2026-12-12 09:30:00','1',";
// After the ledger insert the newest CostID is read and stored on the order; a later change uses
// it to find the ledger row it updates.
const QStringList LinkLedger{"Select Max(CostID) from CostInfo",
                             "Update Orders Set CostID = 1 Where OrderID = 1"};

}  // namespace

class TestGoodsPosting : public QObject {
    Q_OBJECT
private slots:
    void ticketsNewAndChange() {
        PostingFixture f;
        // The ticket order is posted with status '1', so its insert carries a SettleDate and no
        // UnPayAmt statement is sent.
        const QStringList sentNew =
            f.statementsOf([&] { QVERIFY(PostNewOrder(PostingFixture::ticketOrder())); });
        // Tickets credit the customer's TicketCount with the quantity 2, look up the stock row and
        // take 2 from it, and book the full 25 as both CostAmt and RealAmt.
        QCOMPARE(
            sentNew,
            QStringList({OrderColumns + "SettleStatus, SettleMode, DeliverName, SettleDate, Memo)"
                                        "Values('2026-12-12 09:30:00','3','C01','张三','13800138000',"
                                        "'北京路1号','李四','纯净水',2,12.5,25,'1','1','王五','2026-12-12 "
                                        "09:30:00','备注')",
                         "Select Max(OrderID) from Orders",
                         "Update CustInfo set TicketCount = TicketCount + 2 where CustID = 'C01'",
                         "Select * from ProductInfo Where ProductType = '3' and ProductName = '纯净水'",
                         "Update ProductInfo Set QuantityInStore = QuantityInStore - 2 where "
                         "ProductType = '3' and ProductName = '纯净水'",
                         LedgerInsert + "'I',25,25,'备注','admin','1',-1)"}) +
                LinkLedger);
        QCOMPARE(f.customer("TicketCount"), QString("2"));
        QCOMPARE(f.stock("3", "纯净水"), QString("48"));

        // The change doubles the quantity to 4 and sets status '2'.
        OrderEntry e = PostingFixture::withQuantity(PostingFixture::ticketOrder(), 4);
        e.SettleStatus = "2";
        const QStringList sentChange = f.statementsOf([&] { QVERIFY(PostOrderChange(e, 1)); });
        // Only differences move: TicketCount and stock by 2 (stock is sent as "+ -2"). With status
        // '2' the whole new total 50 is added to UnPayAmt and the ledger's RealAmt becomes 0.
        QCOMPARE(sentChange,
                 QStringList(
                     {"Select * from Orders where OrderID = 1",
                      "Update Orders Set OrderDate = '2026-12-12 09:30:00',Quantity = 4,OnePrice = "
                      "12.5,TotalPrice = 50,SettleStatus = '2',SettleMode = '1',DeliverName = '王五',Memo = "
                      "'备注' where OrderID = 1",
                      "Update CustInfo set TicketCount = TicketCount + 2, UnPayAmt = UnPayAmt + 50 where "
                      "CustID = 'C01'",
                      "Update ProductInfo Set QuantityInStore = QuantityInStore + -2 where ProductType = '3' "
                      "and ProductName = '纯净水'",
                      "Update CostInfo Set CostDate = '2026-12-12 09:30:00', CostType = 'I',CostAmt = "
                      "50,RealAmt = 0,Memo = '备注',AgentName = 'admin' where CostID = 1"}));
        QCOMPARE(f.customer("TicketCount"), QString("4"));
        QCOMPARE(f.customer("UnPayAmt"), QString("50"));
        QCOMPARE(f.stock("3", "纯净水"), QString("46"));
        // SettleDate keeps the original 09:30 even though the order now has status '2'.
        QCOMPARE(f.db.scalar("Select SettleDate from Orders"), QString("2026-12-12 09:30:00"));
    }

    // No stock row exists yet for this ticket product, so the sale creates one at minus the
    // quantity, -2.
    void firstSaleOfATicketProductCreatesNegativeStock() {
        PostingFixture f;
        OrderEntry e = PostingFixture::ticketOrder();
        e.ProductName = "矿泉水";
        QVERIFY(PostNewOrder(e));
        QCOMPARE(f.stock("3", "矿泉水"), QString("-2"));
    }

    void depositGoodsNewAndChange() {
        PostingFixture f;
        OrderEntry taken = PostingFixture::dispenserOrder();
        // Mode "6" with status "2" is the case that depositOfAChange calls "taken".
        taken.SettleMode = "6";
        taken.SettleStatus = "2";
        const QStringList sentNew = f.statementsOf([&] { QVERIFY(PostNewOrder(taken)); });
        // At status '2' the insert has no SettleDate and 200 goes to UnPayAmt. The customer's
        // CustMortInfo row is looked up and, when none is found, one is inserted with quantity,
        // price, amount and memo. The ledger's RealAmt is 0.
        QCOMPARE(sentNew,
                 QStringList({OrderColumns + "SettleStatus, SettleMode, DeliverName, Memo)"
                                             "Values('2026-12-12 09:30:00','4','C01','张三','13800138000',"
                                             "'北京路1号','李四','饮水机',2,100,200,'2','6','王五','备注')",
                              "Select Max(OrderID) from Orders",
                              "Update CustInfo set UnPayAmt = UnPayAmt + 200 where CustID = 'C01'",
                              "Select * from CustMortInfo Where CustID = 'C01' and MortType = '4' and "
                              "MortName = '饮水机'",
                              "Insert into CustMortInfo Values('C01','4','饮水机',2,100,200,'备注')",
                              "Update ProductInfo Set QuantityInStore = QuantityInStore - 2 where "
                              "ProductType = '4' and ProductName = '饮水机'",
                              LedgerInsert + "'I',200,0,'备注','admin','1',-1)"}) +
                     LinkLedger);
        QCOMPARE(f.customer("UnPayAmt"), QString("200"));
        QCOMPARE(f.stock("4", "饮水机"), QString("18"));
        QCOMPARE(f.db.scalar("Select Price from CustMortInfo"), QString("100"));
        QCOMPARE(f.db.scalar("Select Memo from CustMortInfo"), QString("备注"));

        // The clock moves to 10:00 so that the SettleDate written by the change can be told apart
        // from the order date.
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0)));
        OrderEntry returned = PostingFixture::withQuantity(PostingFixture::dispenserOrder(), 3);
        returned.SettleMode = "7";
        // The change goes from taken (mode 6) to returned (mode 7) with quantity 3 and the default
        // status.
        const QStringList sentChange = f.statementsOf([&] { QVERIFY(PostOrderChange(returned, 1)); });
        // The earlier unpaid 200 is taken back. The deposit row drops by the 2 taken plus the 3
        // returned, which is 5 units and 500. Stock rises by 5, the ledger turns into an outgoing
        // 'O' of 300 paid in full, and the order gets SettleDate 10:00.
        QCOMPARE(sentChange,
                 QStringList(
                     {"Select * from Orders where OrderID = 1",
                      "Update Orders Set OrderDate = '2026-12-12 09:30:00',Quantity = 3,OnePrice = "
                      "100,TotalPrice = 300,SettleStatus = '1',SettleMode = '7',DeliverName = "
                      "'王五',SettleDate = '2026-12-12 10:00:00',Memo = '备注' where OrderID = 1",
                      "Update CustInfo Set UnPayAmt = UnPayAmt - 200 where CustID = 'C01'",
                      "Update CustMortInfo Set Quantity = Quantity - 5,Amount = Amount - 500 where CustID = "
                      "'C01' and MortType = '4' and MortName = '饮水机'",
                      "Update ProductInfo Set QuantityInStore = QuantityInStore + 5 where ProductType = '4' "
                      "and ProductName = '饮水机'",
                      "Update CostInfo Set CostDate = '2026-12-12 09:30:00', CostType = 'O',CostAmt = "
                      "300,RealAmt = 300,Memo = '备注',AgentName = 'admin' where CostID = 1"}));
        QCOMPARE(f.customer("UnPayAmt"), QString("0"));
        // The deposit row ends at 2 - 5 = -3 units and 200 - 500 = -300, and stock goes from 18 to
        // 23.
        QCOMPARE(f.db.scalar("Select Quantity from CustMortInfo"), QString("-3"));
        QCOMPARE(f.db.scalar("Select Amount from CustMortInfo"), QString("-300"));
        QCOMPARE(f.stock("4", "饮水机"), QString("23"));
        QCOMPARE(f.db.scalar("Select CostType from CostInfo"), QString("O"));
    }

    // From a stored order of two dispensers (200) to three (300): deposit record and stock.
    void depositOfAChange_data() {
        // seededQuantity is a CustMortInfo row for C01 that exists before the stored order. record
        // is the expected single row after the change. stock is the expected QuantityInStore of
        // 饮水机.
        QTest::addColumn<QString>("oldMode");
        QTest::addColumn<QString>("newMode");
        QTest::addColumn<int>("seededQuantity");
        QTest::addColumn<QString>("record");  // quantity|price|amount, empty for none
        QTest::addColumn<int>("stock");
        QTest::newRow("ordinary to taken") << "1"
                                           << "6" << 0 << "3|100|300" << 17;
        // With a held record of 5, taking 3 more gives 8 units and 800.
        QTest::newRow("ordinary to taken, record held") << "1"
                                                        << "6" << 5 << "8|100|800" << 17;
        QTest::newRow("blank to taken") << ""
                                        << "6" << 0 << "3|100|300" << 17;
        QTest::newRow("taken to taken") << "6"
                                        << "6" << 0 << "3|100|300" << 17;
        QTest::newRow("returned to taken") << "7"
                                           << "6" << 0 << "3|100|300" << 17;
        QTest::newRow("ordinary to returned") << "1"
                                              << "7" << 0 << "-3|-100|-300" << 23;
        QTest::newRow("ordinary to returned, record held") << "1"
                                                           << "7" << 5 << "2|100|200" << 23;
        QTest::newRow("taken to returned") << "6"
                                           << "7" << 0 << "-3|100|-300" << 23;
        QTest::newRow("returned to returned") << "7"
                                              << "7" << 0 << "-3|100|-300" << 23;
        // Going back to an ordinary mode removes the 2 taken earlier but keeps the row, at 0 units
        // and 0 amount.
        QTest::newRow("taken to ordinary") << "6"
                                           << "1" << 0 << "0|100|0" << 17;
        QTest::newRow("returned to no charge") << "7"
                                               << "5" << 0 << "0|100|0" << 17;
        // Two ordinary modes never touch deposits, so no row is ever created; the stock still
        // moves, to 17.
        QTest::newRow("ordinary to ordinary") << "1"
                                              << "3" << 0 << "" << 17;
        QTest::newRow("taken to blank") << "6"
                                        << "" << 0 << "2|100|200" << 17;
    }
    void depositOfAChange() {
        QFETCH(QString, oldMode);
        QFETCH(QString, newMode);
        QFETCH(int, seededQuantity);
        QFETCH(QString, record);
        QFETCH(int, stock);
        PostingFixture f;
        // The seeded row's amount is the quantity times 100, matching the dispenser price.
        if (seededQuantity)
            f.db.dm().ExecSql(QString("Insert into CustMortInfo Values('C01','4','饮水机',%1,100,%2,'')")
                                  .arg(seededQuantity)
                                  .arg(seededQuantity * 100));
        OrderEntry stored = PostingFixture::dispenserOrder();
        // A blank mode cannot be booked on a new order; such a stored row comes from elsewhere.
        stored.SettleMode = oldMode.isEmpty() ? "1" : oldMode;
        QVERIFY(PostNewOrder(stored));
        // Only after posting is the stored mode blanked, which gives the change a blank old mode.
        if (oldMode.isEmpty())
            f.db.dm().ExecSql("Update Orders Set SettleMode = '' where OrderID = 1");
        OrderEntry e = PostingFixture::withQuantity(PostingFixture::dispenserOrder(), 3);
        e.SettleMode = newMode;
        QVERIFY(PostOrderChange(e, 1));
        DataSet rows;
        f.db.dm().OpenQuery(rows, "Select Quantity, Price, Amount from CustMortInfo");
        // An empty record means the change must leave CustMortInfo without rows.
        QCOMPARE(rows.recordCount(), record.isEmpty() ? 0 : 1);
        if (!record.isEmpty())
            QCOMPARE(QStringList({rows.text(0, "Quantity"), rows.text(0, "Price"), rows.text(0, "Amount")})
                         .join('|'),
                     record);
        QCOMPARE(f.stock("4", "饮水机").toInt(), stock);
    }

    void returnedDepositWithoutRecordOnANewOrder() {
        PostingFixture f;
        OrderEntry e = PostingFixture::dispenserOrder();
        // A return on a new order with no deposit record creates a negative one: -2 units at price
        // 100, amount -200. Stock rises by 2.
        e.SettleMode = "7";
        QVERIFY(PostNewOrder(e));
        QCOMPARE(f.db.scalar("Select Quantity from CustMortInfo"), QString("-2"));
        QCOMPARE(f.db.scalar("Select Price from CustMortInfo"), QString("100"));
        QCOMPARE(f.db.scalar("Select Amount from CustMortInfo"), QString("-200"));
        QCOMPARE(f.stock("4", "饮水机"), QString("22"));
    }

    void plainGoodsNewAndChange() {
        PostingFixture f;
        const QStringList sentNew =
            f.statementsOf([&] { QVERIFY(PostNewOrder(PostingFixture::cupOrder())); });
        // A paid plain-goods order sends no CustInfo statement. It looks up the stock row and
        // takes 4 from it, and books 10 as both CostAmt and RealAmt.
        QCOMPARE(sentNew,
                 QStringList({OrderColumns + "SettleStatus, SettleMode, DeliverName, SettleDate, Memo)"
                                             "Values('2026-12-12 09:30:00','6','C01','张三','13800138000',"
                                             "'北京路1号','李四','杯子',4,2.5,10,'1','1','王五','2026-12-12 "
                                             "09:30:00','备注')",
                              "Select Max(OrderID) from Orders",
                              "Select * from ProductInfo Where ProductType = '6' and ProductName = '杯子'",
                              "Update ProductInfo Set QuantityInStore = QuantityInStore - 4 where "
                              "ProductType = '6' and ProductName = '杯子'",
                              LedgerInsert + "'I',10,10,'备注','admin','1',-1)"}) +
                     LinkLedger);
        QCOMPARE(f.stock("6", "杯子"), QString("26"));

        OrderEntry e = PostingFixture::withQuantity(PostingFixture::cupOrder(), 6);
        e.SettleStatus = "2";
        const QStringList sentChange = f.statementsOf([&] { QVERIFY(PostOrderChange(e, 1)); });
        // At 6 units with status '2', UnPayAmt gets the new total 15, stock moves by the 2-unit
        // difference to 24, and RealAmt becomes 0.
        QCOMPARE(sentChange,
                 QStringList(
                     {"Select * from Orders where OrderID = 1",
                      "Update Orders Set OrderDate = '2026-12-12 09:30:00',Quantity = 6,OnePrice = "
                      "2.5,TotalPrice = 15,SettleStatus = '2',SettleMode = '1',DeliverName = '王五',Memo = "
                      "'备注' where OrderID = 1",
                      "Update CustInfo Set UnPayAmt = UnPayAmt + 15 where CustID = 'C01'",
                      "Update ProductInfo Set QuantityInStore = QuantityInStore - 2 where ProductType = '6' "
                      "and ProductName = '杯子'",
                      "Update CostInfo Set CostDate = '2026-12-12 09:30:00', CostType = 'I',CostAmt = "
                      "15,RealAmt = 0,Memo = '备注',AgentName = 'admin' where CostID = 1"}));
        QCOMPARE(f.stock("6", "杯子"), QString("24"));
        QCOMPARE(f.customer("UnPayAmt"), QString("15"));
        QCOMPARE(f.db.scalar("Select SettleDate from Orders"), QString("2026-12-12 09:30:00"));
    }

    void plainGoodsChangeWithoutMovementsSendsNoCustomerOrStockStatement() {
        PostingFixture f;
        QVERIFY(PostNewOrder(PostingFixture::cupOrder()));
        const QStringList sent =
            f.statementsOf([&] { QVERIFY(PostOrderChange(PostingFixture::cupOrder(), 1)); });
        // Posting the same order again sends only the order read, the order update and the ledger
        // update. With no quantity or money difference, CustInfo and ProductInfo are left alone.
        QCOMPARE(sent.size(), 3);
        QVERIFY(sent.filter("CustInfo").isEmpty());
        QVERIFY(sent.filter("ProductInfo").isEmpty());
    }

    void missingStockRows_data() {
        QTest::addColumn<OrderEntry>("entry");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stock");
        // Each row gives an order, the product type whose ProductInfo rows are deleted first, and
        // the stock text afterwards, which is empty when no row exists.
        QTest::newRow("plain goods create the row") << PostingFixture::cupOrder() << "6"
                                                    << "-4";
        QTest::newRow("deposit goods create none") << PostingFixture::dispenserOrder() << "4"
                                                   << "";
    }
    void missingStockRows() {
        QFETCH(OrderEntry, entry);
        QFETCH(QString, type);
        QFETCH(QString, stock);
        PostingFixture f;
        // Deleting the group's stock rows first shows whether posting creates the missing row:
        // plain goods create -4, deposit goods create none.
        f.db.dm().ExecSql("Delete from ProductInfo where ProductType = '" + type + "'");
        QVERIFY(PostNewOrder(entry));
        QCOMPARE(f.stock(type, entry.ProductName), stock);
    }
};

QTEST_MAIN(TestGoodsPosting)
#include "tst_goodsposting.moc"
