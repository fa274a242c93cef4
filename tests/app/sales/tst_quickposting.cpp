/*
 * Tests PostQuickOrder, which posts one entry for a customer or supplier number. The tests check
 * the exact SQL and the use of the entry's own timestamp, the stock, ticket, debt and ledger
 * results for each order-type position and customer kind, and rollback with a reason read from
 * LastPostingFailure. Each test uses a fresh PostingFixture, and statementsOf captures the SQL
 * that one call sends.
 */
#include <QtTest>

#include "clock.h"
#include "postingfixture.h"
#include "sales/posting/orderposting.h"

class TestQuickPosting : public QObject {
    Q_OBJECT
private slots:
    // The order, the last delivery and the ledger row carry the entry's date (the call's time), not
    // the time of posting.
    void waterOrderFromTheTelephone() {
        PostingFixture f;
        // The clock is set later than the entry's OrderDate, so any use of the clock instead of
        // the entry would show in the stored dates.
        SetClock(QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)));
        OrderEntry e = PostingFixture::waterOrder();
        e.OrderDate = QDateTime(QDate(2026, 12, 13), QTime(11, 0, 5));
        e.SettleStatus = "1";
        e.SettleMode = "2";
        // The quick insert writes fewer columns than a full new order, with no bucket, deliverer
        // or rent fields. The customer update writes only the last delivery and UnPayAmt.
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostQuickOrder(e, "01")); });
        QCOMPARE(
            sent,
            QStringList(
                {"Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, CustAddr, "
                 "ContactName, "
                 "ProductName, Quantity, OnePrice, TotalPrice, SettleMode, SettleStatus, Memo) "
                 "Values('2026-12-13 "
                 "11:00:05','1','C01','张三','13800138000','北京路1号','李四','纯净水',3,12.5,"
                 "37.5,'1','2','备注')",
                 "Select Max(OrderID) from Orders",
                 "Update CustInfo set LastDeliverDate = #2026-12-13#, UnPayAmt = UnPayAmt + 37.5 where "
                 "CustID "
                 "= 'C01'",
                 "Update ProductInfo Set QuantityInStore = QuantityInStore - 3 where ProductType = '1' and "
                 "ProductName = '纯净水'",
                 "Insert into CostInfo(CostDate,  CostName, CostType, CostAmt, RealAmt, Memo, AgentName, "
                 "MoneySrc, IsValid) Values('2026-12-13 11:00:05',1,'I',37.5,0,'备注','admin','1',-1)",
                 "Select Max(CostID) from CostInfo", "Update Orders Set CostID = 1 Where OrderID = 1"}));
        // 3 buckets at 12.5 make 37.5 owed. Water stock goes from 100 to 97, and the empty-bucket
        // stock stays at 10.
        QCOMPARE(f.customer("UnPayAmt"), QString("37.5"));
        QCOMPARE(f.customer("LastDeliverDate"), QString("2026-12-13 00:00:00"));
        QCOMPARE(f.db.scalar("Select OrderDate from Orders"), QString("2026-12-13 11:00:05"));
        QCOMPARE(f.db.scalar("Select CostDate from CostInfo"), QString("2026-12-13 11:00:05"));
        // The quick path sets no wash date, no settle date and no deposit record.
        QCOMPARE(f.customer("LastWashDate"), QString());
        QCOMPARE(f.stock("1", "纯净水"), QString("97"));
        QCOMPARE(f.stock("2", "纯净水"), QString("10"));
        QCOMPARE(f.db.scalar("Select SettleDate from Orders"), QString());
        QCOMPARE(f.db.scalar("Select CostName from CostInfo"), QString("1"));
        QCOMPARE(f.db.count("CustMortInfo"), 0);
    }

    void positionsAndCustomerKinds_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("ticketCount");
        QTest::addColumn<QString>("costType");
        // Supplier rows book "O" and customer rows book "I". Water bought gives 100 + 3 = 103.
        // Tickets change stock from 50 to 47 or 53 and add 3 to TicketCount. Plain goods from a
        // supplier go from 30 to 27, as the row name says. A product with no stock row ends at −3.
        QTest::newRow("water from a supplier") << 1 << "1"
                                               << "纯净水" << true << "103"
                                               << "0"
                                               << "O";
        QTest::newRow("tickets under the water name") << 3 << "3"
                                                      << "纯净水" << false << "47"
                                                      << "3"
                                                      << "I";
        QTest::newRow("tickets bought") << 3 << "3"
                                        << "纯净水" << true << "53"
                                        << "3"
                                        << "O";
        QTest::newRow("deposit goods") << 4 << "4"
                                       << "饮水机" << false << "17"
                                       << "0"
                                       << "I";
        QTest::newRow("deposit goods from a supplier") << 4 << "4"
                                                       << "饮水机" << true << "23"
                                                       << "0"
                                                       << "O";
        QTest::newRow("plain goods from a supplier lower stock") << 6 << "6"
                                                                 << "杯子" << true << "27"
                                                                 << "0"
                                                                 << "O";
        QTest::newRow("plain goods without a stock row") << 6 << "6"
                                                         << "碗" << false << "-3"
                                                         << "0"
                                                         << "I";
    }
    void positionsAndCustomerKinds() {
        QFETCH(int, position);
        QFETCH(QString, code);
        QFETCH(QString, product);
        QFETCH(bool, supplier);
        QFETCH(QString, stock);
        QFETCH(QString, ticketCount);
        QFETCH(QString, costType);
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        if (supplier)
            e = PostingFixture::forSupplier(e);
        e.OrderType = code;
        e.OrderTypePosition = position;
        e.ProductName = product;
        // The supplier number is passed padded with blanks, and the posting must still reach S01.
        QVERIFY(PostQuickOrder(e, supplier ? " 11 " : "01"));
        const QString custId = supplier ? "S01" : "C01";
        QCOMPARE(f.stock(code, product), stock);
        QCOMPARE(f.customer("TicketCount", custId), ticketCount);
        // For either kind, the whole 37.5 is owed, RealAmt is 0 and the order is stored with
        // SettleStatus "2".
        QCOMPARE(f.customer("UnPayAmt", custId), QString("37.5"));
        QCOMPARE(f.db.scalar("Select CostType from CostInfo"), costType);
        QCOMPARE(f.db.scalar("Select RealAmt from CostInfo"), QString("0"));
        QCOMPARE(f.db.scalar("Select SettleStatus from Orders"), QString("2"));
    }

    void failureRollsBackAndGivesTheReason() {
        PostingFixture f;
        f.failOn("INSERT", "CostInfo");
        const QString before = f.snapshot();
        QVERIFY(!PostQuickOrder(PostingFixture::waterOrder(), "01"));
        // The reason carries the error text the fixture's failing statement produced, and the
        // snapshot shows the rollback.
        QVERIFY2(LastPostingFailure().contains("boom"), qPrintable(LastPostingFailure()));
        QCOMPARE(f.snapshot(), before);
        OrderEntry unknown = PostingFixture::waterOrder();
        unknown.OrderTypePosition = 9;
        // An unknown position (9) fails with the fixed no-rule message instead of a database
        // error.
        QVERIFY(!PostQuickOrder(unknown, "01"));
        QCOMPARE(LastPostingFailure(), QString("订单类型没有记帐规则"));
    }

    void goodsOrderRowHasNoBlankBeforeValues() {
        PostingFixture f;
        OrderEntry e = PostingFixture::cupOrder();
        const QStringList sent = f.statementsOf([&] { QVERIFY(PostQuickOrder(e, "01")); });
        // The first statement is the Orders insert. For goods it joins the column list straight to
        // "Values(", unlike the water insert, and the test pins that exact text.
        QVERIFY2(sent.value(0).contains("SettleMode, SettleStatus, Memo)Values("), qPrintable(sent.value(0)));
    }
};

// Generates main for this test class; the moc include follows from the in-file Q_OBJECT class.
QTEST_MAIN(TestQuickPosting)
#include "tst_quickposting.moc"
