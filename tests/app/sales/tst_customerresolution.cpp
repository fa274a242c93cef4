/*
 * Checks how ResolveOrderCustomer and ResolveQuickOrderCustomer match an order's customer fields
 * against CustInfo, and what change each one reports. An unknown customer number is inserted from
 * the trimmed order fields, with a customer type when one is given. A known customer keeps its row
 * and name, and only a phone it does not already hold is appended to OtherTels. Each case starts
 * from a fresh PostingFixture, and where the SQL matters it records the exact statements through
 * statementsOf.
 */
#include <QtTest>

#include "postingfixture.h"
#include "sales/posting/customerresolution.h"

// Registers the enum so it can be a data column and be fetched in phoneOfAKnownCustomer.
Q_DECLARE_METATYPE(CustomerChange)

class TestCustomerResolution : public QObject {
    Q_OBJECT
private slots:
    void unknownCustomerIsCreatedFromTheOrder() {
        PostingFixture f;
        OrderEntry e = PostingFixture::waterOrder();
        // The padding on number, name and phone shows that the resolver trims them: the lookup and
        // the insert use 'C02', '王' and '139'.
        e.CustID = " C02 ";
        e.CustName = " 王 ";
        e.CustTel = " 139 ";
        e.ContactName = "小王";
        e.CustAddr = "南街";
        CustomerChange change = CustomerChange::None;
        // statementsOf runs the lambda and returns the SQL it sent; change is captured by
        // reference so the result outlives the lambda.
        const QStringList sent = f.statementsOf([&] { change = ResolveOrderCustomer(e); });
        QCOMPARE(change, CustomerChange::Inserted);
        QCOMPARE(sent,
                 QStringList({"Select * from CustInfo Where CustID = 'C02'",
                              "Insert into CustInfo(CustID, CustName, CustAddr, ContactName, ContactTel) "
                              "Values('C02','王','南街','小王','139')"}));
        QCOMPARE(f.customer("CustName", "C02"), QString("王"));
        // A new customer starts with no debt, tickets or buckets, so the four counters add up to
        // 0.
        QCOMPARE(f.customer("UnPayAmt + TicketCount + OweBucketCount + RentBucketCount AS Total", "C02"),
                 QString("0"));
    }

    void aCustomerTypeIsStoredWithANewCustomer() {
        PostingFixture f;
        // forSupplier gives the water order the supplier details seen in the insert below.
        OrderEntry e = PostingFixture::forSupplier(PostingFixture::waterOrder());
        e.CustID = "S02";
        const QStringList sent =
            f.statementsOf([&] { QCOMPARE(ResolveOrderCustomer(e, " 11 "), CustomerChange::Inserted); });
        QCOMPARE(sent.value(1),
                 QString("Insert into CustInfo(CustID, CustName, CustAddr, ContactName, ContactTel, "
                         "CustType) Values('S02','清泉水厂','北京路1号','李四','010-1','11')"));
        QCOMPARE(f.customer("CustType", "S02"), QString("11"));
        // A known supplier keeps his row; only a new phone is added.
        e.CustTel = "010-2";
        QCOMPARE(ResolveOrderCustomer(e, "11"), CustomerChange::PhoneAppended);
        // The second call inserts no row, so S02 is still counted once.
        QCOMPARE(f.db.count("CustInfo"), 3);
    }

    // Each row gives whether the quick resolver is used, the OtherTels seeded on C01, the order
    // phone, the expected result and OtherTels afterwards. The ordinary resolver treats a phone
    // contained in the contact phone as known ("138001" lies inside "13800138000"). The quick one
    // needs an exact match after trimming, so it appends ";138001". New phones are trimmed and
    // appended after a ';'.
    void phoneOfAKnownCustomer_data() {
        QTest::addColumn<bool>("quick");
        QTest::addColumn<QString>("otherTels");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<CustomerChange>("change");
        QTest::addColumn<QString>("storedOtherTels");
        QTest::newRow("contact phone") << false << ""
                                       << "13800138000" << CustomerChange::None << "";
        QTest::newRow("part of the contact phone") << false << ""
                                                   << "138001" << CustomerChange::None << "";
        QTest::newRow("quick: part of the contact phone")
            << true << ""
            << "138001" << CustomerChange::PhoneAppended << ";138001";
        QTest::newRow("quick: contact phone") << true << ""
                                              << " 13800138000 " << CustomerChange::None << "";
        QTest::newRow("among the other phones") << false << ";010-2;010-3"
                                                << "010-3" << CustomerChange::None << ";010-2;010-3";
        QTest::newRow("quick: among the other phones") << true << ";010-2"
                                                       << "010-2" << CustomerChange::None << ";010-2";
        QTest::newRow("new phone") << false << ";010-2"
                                   << " 010-9 " << CustomerChange::PhoneAppended << ";010-2;010-9";
    }
    void phoneOfAKnownCustomer() {
        QFETCH(bool, quick);
        QFETCH(QString, otherTels);
        QFETCH(QString, phone);
        QFETCH(CustomerChange, change);
        QFETCH(QString, storedOtherTels);
        PostingFixture f;
        // OtherTels is set straight with SQL so each row starts from its own list; an empty string
        // leaves the customer with no other phones.
        f.db.dm().ExecSql("Update CustInfo Set OtherTels = '" + otherTels + "' where CustID = 'C01'");
        OrderEntry e = PostingFixture::waterOrder();
        e.CustTel = phone;
        e.CustName = "改名";
        const CustomerChange result = quick ? ResolveQuickOrderCustomer(e) : ResolveOrderCustomer(e);
        QCOMPARE(result, change);
        QCOMPARE(f.customer("OtherTels"), storedOtherTels);
        // The changed name "改名" is never written back: a known customer keeps "张三".
        QCOMPARE(f.customer("CustName"), QString("张三"));
    }
};

QTEST_MAIN(TestCustomerResolution)
#include "tst_customerresolution.moc"
