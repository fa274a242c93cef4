/*
 * Pins down, by expected strings, how the SQL text helpers render values. It covers quoted text,
 * shortest decimals, whole numbers, yes/no values, date literals, money and the parsing of dates
 * and money. It also covers how the two dialects translate statements written with `#date#`
 * literals. `SqliteDialect` rewrites dates, date differences and `LIKE` comparisons against dates
 * and numbers into plain SQLite text, and leaves quoted text alone. `NativeDialect` only splits a
 * doubled minus. The last test switches the process time zone around its calls and restores it
 * before any comparison.
 */
#include <time.h>
#include <QtTest>

#include "data/dialect.h"
#include "data/sqltext.h"

class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void valuesRenderForStatements() {
        // A single quote inside the text is doubled, and the whole value is wrapped in single
        // quotes.
        QCOMPARE(QuotedStr("O'Neil"), QString("'O''Neil'"));
        // The surrounding spaces are trimmed before quoting.
        QCOMPARE(QuotedTrim("  张三 "), QString("'张三'"));
        QCOMPARE(ShortestDecimal(12.5), QString("12.5"));
        QCOMPARE(ShortestDecimal(3.0), QString("3"));
        QCOMPARE(ShortestDecimal(-0.25), QString("-0.25"));
        // 0.1 + 0.2 is not exactly 0.3 as a double, so the shortest form that reads back the same
        // needs seventeen digits. Going through `Money` first rounds it, which gives "0.3".
        QCOMPARE(ShortestDecimal(0.1 + 0.2), QString("0.30000000000000004"));
        QCOMPARE(ShortestDecimal(Money::fromDouble(0.1 + 0.2)), QString("0.3"));
        // Large values come out in full digits, with no exponent.
        QCOMPARE(ShortestDecimal(1e7), QString("10000000"));
        // Truncates toward zero: 12.9 gives 12, and -2.5 gives -2, not -3.
        QCOMPARE(WholeNumber(12.9), QString("12"));
        QCOMPARE(WholeNumber(-2.5), QString("-2"));
        // True renders as -1 and false as 0.
        QCOMPARE(YesNoText(true), QString("-1"));
        QCOMPARE(YesNoText(false), QString("0"));
        QCOMPARE(DateLiteral(QDate(2006, 3, 5)), QString("#2006-03-05#"));
        // Milliseconds are dropped: 07:08:09.123 is written as 07:08:09.
        QCOMPARE(SqlDateTimeText(QDateTime(QDate(2006, 3, 5), QTime(7, 8, 9, 123))),
                 QString("2006-03-05 07:08:09"));
        QCOMPARE(SqlDateTimeText(QDate(2006, 3, 5)), QString("2006-03-05 00:00:00"));
        // Slashes and unpadded month and day are accepted, and the result is midnight of that day.
        QCOMPARE(ParseSqlDateTime("2006/3/5"), QDateTime(QDate(2006, 3, 5), QTime(0, 0)));
    }

    void moneyForms() {
        // `toString` keeps four decimals: 12.345678 rounds to 12.3457, and trailing zeros are left
        // off.
        QCOMPARE(Money::fromDouble(12.345678).toString(), QString("12.3457"));
        // At two places, -0.005 rounds away from zero, to -0.01.
        QCOMPARE(Money::fromDouble(-0.005).toFixed2(), QString("-0.01"));
        QCOMPARE(Money::fromDouble(2).toFixed2(), QString("2.00"));
        // 0.125 × 3 = 0.375 exactly, so all three decimals stay.
        QCOMPARE(Money::fromDouble(0.125).times(3).toString(), QString("0.375"));
        Money parsed;
        // Spaces around the number are accepted, and the trailing zero of 12.50 disappears on
        // output.
        QVERIFY(Money::parse(" 12.50 ", &parsed));
        QCOMPARE(parsed.toString(), QString("12.5"));
        QVERIFY(!Money::parse("abc", &parsed));
    }

    void sqliteDialect_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("translated");
        QTest::newRow("condition")
            << "Select * from Orders where OrderDate >=#2006-03-05# and OrderDate < #2006/3/6#"
            << "Select * from Orders where OrderDate >='2006-03-05 00:00:00' and OrderDate < '2006-03-06 "
               "00:00:00'";
        QTest::newRow("set clause") << "Update CustInfo set LastDeliverDate = #2026-12-12# where CustID = 'a'"
                                    << "Update CustInfo set LastDeliverDate = '2026-12-12 00:00:00' where "
                                       "CustID = 'a'";
        QTest::newRow("value list") << "Values(#2026/1/2#, 'x')"
                                    << "Values('2026-01-02 00:00:00', 'x')";
        // A date minus a column becomes a `julianday` difference in days, inside an added pair of
        // parentheses.
        QTest::newRow("overdue")
            << "Select * from CustInfo where (#2026-12-12#- LastWashDate ) >= (WashFreq + 3)"
            << "Select * from CustInfo where ((julianday('2026-12-12 00:00:00') - julianday(LastWashDate)) ) "
               ">= (WashFreq + 3)";
        QTest::newRow("qualified column")
            << "where #2026-12-12# - CustInfo.LastDeliverDate > 1"
            << "where (julianday('2026-12-12 00:00:00') - julianday(CustInfo.LastDeliverDate)) > 1";
        // Only a date minus a column is turned into a day difference. A date minus a number keeps
        // just the literal rewrite.
        QTest::newRow("date minus number stays a date") << "where #2026-12-12# - 1"
                                                        << "where '2026-12-12 00:00:00' - 1";
        // `#` sequences inside a quoted string, including one after a doubled quote, are not dates
        // and stay as written.
        QTest::newRow("hash inside text untouched")
            << "Insert into CustInfo (Memo) Values ('#2006-03-05# it''s #1#')"
            << "Insert into CustInfo (Memo) Values ('#2006-03-05# it''s #1#')";
        QTest::newRow("not a date") << "Select '#' , 3 # 4"
                                    << "Select '#' , 3 # 4";
        // February 30 cannot be parsed as a day, so the literal is left untouched rather than
        // rewritten.
        QTest::newRow("impossible day is no date") << "where d < #2026-02-30#"
                                                   << "where d < #2026-02-30#";
        // The hour is padded to two digits and seconds are added.
        QTest::newRow("with time") << "where d < #2006/03/05 9:05#"
                                   << "where d < '2006-03-05 09:05:00'";
        // A `LIKE` against a whole day becomes a half-open range from that midnight up to the next
        // one.
        QTest::newRow("like a day")
            << "Select * from CustInfo where RegisterDate like #2005/10/15# order by CustID"
            << "Select * from CustInfo where (RegisterDate >= '2005-10-15 00:00:00' and "
               "RegisterDate < '2005-10-16 00:00:00') order by CustID";
        // The upper bound rolls over the year: 2026-12-31 gives an end of 2027-01-01.
        QTest::newRow("like the last day of a year") << "where Orders.SettleDate  like  #2026-12-31#"
                                                     << "where (Orders.SettleDate >= '2026-12-31 00:00:00' "
                                                        "and Orders.SettleDate < '2027-01-01 00:00:00')";
        // `NOT LIKE` negates the same range as a whole.
        QTest::newRow("not like a day")
            << "where d NOT LIKE #2026-12-12#"
            << "where not (d >= '2026-12-12 00:00:00' and d < '2026-12-13 00:00:00')";
        // A `LIKE` against a date with a time becomes an exact equality.
        QTest::newRow("like a moment") << "where d like #2026-12-12 08:30:00#"
                                       << "where d = '2026-12-12 08:30:00'";
        QTest::newRow("like a number") << "where UnPayAmt  like  0 and IsVIP like -1"
                                       << "where UnPayAmt  =  0 and IsVIP = -1";
        QTest::newRow("like a decimal") << "where Orders.OnePrice  like  12.5"
                                        << "where Orders.OnePrice  =  12.5";
        // `NOT LIKE` against a number becomes `<>`.
        QTest::newRow("not like a number") << "where IsVIP not like -1"
                                           << "where IsVIP <> -1";
        // A `LIKE` against a quoted pattern keeps its meaning and is left as is.
        QTest::newRow("like a pattern stays") << "where CustName  like '%王%' and Region  like  '01'"
                                              << "where CustName  like '%王%' and Region  like  '01'";
        // The word `like` inside the column names Likes and unlike, or inside quoted text, is not
        // taken for the operator.
        QTest::newRow("like inside a name or text stays") << "where Likes like '%like 5%' and unlike = 1"
                                                          << "where Likes like '%like 5%' and unlike = 1";
        // Two adjacent minus signs would start an SQL line comment, so a space is put between
        // them.
        QTest::newRow("minus before a negative value")
            << "Update CustInfo set UnPayAmt = UnPayAmt -" + QString("-5") + " where CustID = 'a'"
            << "Update CustInfo set UnPayAmt = UnPayAmt - -5 where CustID = 'a'";
        // Doubled minus signs inside single or double quotes are not split.
        QTest::newRow("minus signs inside quotes stay") << "Values('a--b', \"x--y\")"
                                                        << "Values('a--b', \"x--y\")";
    }
    void sqliteDialect() {
        QFETCH(QString, written);
        QFETCH(QString, translated);
        QCOMPARE(SqliteDialect().translate(written), translated);
    }

    // The native dialect keeps the `#date#` literal as written and only splits the `--`.
    void nativeDialectOnlySeparatesMinusSigns() {
        QCOMPARE(NativeDialect().translate("Set a = a --1 where d < #2026/12/12#"),
                 QString("Set a = a - -1 where d < #2026/12/12#"));
    }

    // Chile moves its clocks from 00:00 to 01:00 on 2026-09-06: that local midnight never happens, yet
    // the day and its midnight are stored as written.
    void datesAreWrittenAsTheyStandWhereDaylightSavingSkipsMidnight() {
        // The previous `TZ` is saved first. `tzset` makes the C library take the new zone.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/Santiago");
        tzset();
        const QDate skipped(2026, 9, 6);
        const QString written = SqlDateTimeText(skipped);
        const QString translated = SqliteDialect().translate("where d like #2026-09-05# or e < #2026/9/6#");
        const QString halfPast = SqlDateTimeText(skipped, QTime(0, 30));
        // `isNull` tells an unset `TZ` from one set to empty, so the environment is put back
        // exactly. All restoring happens before the `QCOMPARE` calls, because a failing `QCOMPARE`
        // returns from the function.
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        QCOMPARE(written, QString("2026-09-06 00:00:00"));
        QCOMPARE(halfPast, QString("2026-09-06 00:30:00"));
        QCOMPARE(translated, QString("where (d >= '2026-09-05 00:00:00' and d < '2026-09-06 00:00:00') or "
                                     "e < '2026-09-06 00:00:00'"));
    }
};

QTEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
