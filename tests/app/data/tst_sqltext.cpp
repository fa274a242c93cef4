#include <QtTest>

#include "data/dialect.h"
#include "data/sqltext.h"

class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void valuesRenderForStatements() {
        QCOMPARE(QuotedStr("O'Neil"), QString("'O''Neil'"));
        QCOMPARE(QuotedTrim("  张三 "), QString("'张三'"));
        QCOMPARE(ShortestDecimal(12.5), QString("12.5"));
        QCOMPARE(ShortestDecimal(3.0), QString("3"));
        QCOMPARE(ShortestDecimal(-0.25), QString("-0.25"));
        QCOMPARE(ShortestDecimal(0.1 + 0.2), QString("0.30000000000000004"));
        QCOMPARE(ShortestDecimal(Money::fromDouble(0.1 + 0.2)), QString("0.3"));
        QCOMPARE(ShortestDecimal(1e7), QString("10000000"));
        QCOMPARE(WholeNumber(12.9), QString("12"));
        QCOMPARE(WholeNumber(-2.5), QString("-2"));
        QCOMPARE(YesNoText(true), QString("-1"));
        QCOMPARE(YesNoText(false), QString("0"));
        QCOMPARE(DateLiteral(QDate(2006, 3, 5)), QString("#2006-03-05#"));
        QCOMPARE(SqlDateTimeText(QDateTime(QDate(2006, 3, 5), QTime(7, 8, 9, 123))),
                 QString("2006-03-05 07:08:09"));
        QCOMPARE(ParseSqlDateTime("2006/3/5"), QDateTime(QDate(2006, 3, 5), QTime(0, 0)));
    }

    void moneyForms() {
        QCOMPARE(Money::fromDouble(12.345678).toString(), QString("12.3457"));
        QCOMPARE(Money::fromDouble(-0.005).toFixed2(), QString("-0.01"));
        QCOMPARE(Money::fromDouble(2).toFixed2(), QString("2.00"));
        QCOMPARE(Money::fromDouble(0.125).times(3).toString(), QString("0.375"));
        Money parsed;
        QVERIFY(Money::parse(" 12.50 ", &parsed));
        QCOMPARE(parsed.toString(), QString("12.5"));
        QVERIFY(!Money::parse("abc", &parsed));
    }

    void sqliteDialect_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("translated");
        QTest::newRow("condition")
            << "Select * from Orders where OrderDate >=#2006-03-05# and OrderDate < #2006/3/6#"
            << "Select * from Orders where OrderDate >='2006-03-05' and OrderDate < '2006-03-06'";
        QTest::newRow("set clause")
            << "Update CustInfo set LastDeliverDate = #2026-12-12# where CustID = 'a'"
            << "Update CustInfo set LastDeliverDate = '2026-12-12' where CustID = 'a'";
        QTest::newRow("overdue")
            << "Select * from CustInfo where (#2026-12-12#- LastWashDate ) >= (WashFreq + 3)"
            << "Select * from CustInfo where ((julianday('2026-12-12') - julianday(LastWashDate)) ) "
               ">= (WashFreq + 3)";
        QTest::newRow("qualified column")
            << "where #2026-12-12# - CustInfo.LastDeliverDate > 1"
            << "where (julianday('2026-12-12') - julianday(CustInfo.LastDeliverDate)) > 1";
        QTest::newRow("date minus number stays a date") << "where #2026-12-12# - 1"
                                                        << "where '2026-12-12' - 1";
        QTest::newRow("hash inside text untouched")
            << "Insert into CustInfo (Memo) Values ('#2006-03-05# it''s #1#')"
            << "Insert into CustInfo (Memo) Values ('#2006-03-05# it''s #1#')";
        QTest::newRow("not a date") << "Select '#' , 3 # 4"
                                    << "Select '#' , 3 # 4";
        QTest::newRow("with time") << "where d < #2006/03/05 9:05#"
                                   << "where d < '2006-03-05 09:05:00'";
    }
    void sqliteDialect() {
        QFETCH(QString, written);
        QFETCH(QString, translated);
        QCOMPARE(SqliteDialect().translate(written), translated);
    }
};

QTEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
