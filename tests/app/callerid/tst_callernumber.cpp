/*
 * Table-driven tests of CallerNumber::fromUserPart, which turns a SIP user part into a kind and
 * the digits the shop stores, and of the NumberHabits rule and extension parsers. Each number row
 * states whether the PBX habits apply and compares kind and digits. Each parser row feeds bad text
 * and checks that the offending piece alone is reported back.
 */
#include <QtTest>

#include "callerid/sip/callernumber.h"

// Lets the enum travel in a QTest data column and through QFETCH.
Q_DECLARE_METATYPE(CallerNumber::Kind)

namespace {

NumberHabits pbxHabits() {
    NumberHabits habits;
    QString bad;
    if (!NumberHabits::parseRules(QStringLiteral("9="), &habits.rules, &bad) ||
        !NumberHabits::parseExtensions(QStringLiteral("800-899, 8000"), &habits.extensions, &bad))
        qFatal("bad habits: %s", qPrintable(bad));
    return habits;
}

}  // namespace

class TestCallerNumber : public QObject {
    Q_OBJECT
private slots:
    void numberAsTheShopStoresIt_data() {
        QTest::addColumn<QString>("userPart");
        QTest::addColumn<bool>("pbx");
        QTest::addColumn<CallerNumber::Kind>("kind");
        QTest::addColumn<QString>("digits");
        const auto number = CallerNumber::Kind::Number;
        const auto withheld = CallerNumber::Kind::Withheld;
        QTest::newRow("mobile +86") << "+8613912345678" << false << number << "13912345678";
        QTest::newRow("mobile 0086") << "008613912345678" << false << number << "13912345678";
        // With +86 a mobile number loses the country code and nothing more, while a landline gets
        // a 0 in its place. +86 10 8888 6666 becomes 01088886666.
        QTest::newRow("landline +86") << "+861088886666" << false << number << "01088886666";
        QTest::newRow("landline 0086, three-digit area")
            << "0086755123456789" << false << number << "0755123456789";
        QTest::newRow("national already") << "01088886666" << false << number << "01088886666";
        QTest::newRow("local") << "88001234" << false << number << "88001234";
        // A foreign number keeps its country code behind 00: +1 415... becomes 0014155550100.
        QTest::newRow("other country") << "+14155550100" << false << number << "0014155550100";
        // Brackets, spaces, dashes, dots, full-width digits and a plus inside the number all
        // reduce to the same eleven plain digits.
        QTest::newRow("separators dropped") << "+86 (139) 1234-5678" << false << number << "13912345678";
        QTest::newRow("tel visual separators") << "139.1234.5678" << false << number << "13912345678";
        QTest::newRow("full-width digits")
            << QString::fromUtf8("＋８６１３９１２３４５６７８") << false << number << "13912345678";
        QTest::newRow("plus inside dropped") << "139+12345678" << false << number << "13912345678";
        // Every row that leaves no digits is Withheld with empty digits, whether it is the word
        // anonymous in either case, no user part, plain letters or a lone plus.
        QTest::newRow("anonymous") << "anonymous" << false << withheld << "";
        QTest::newRow("Anonymous") << "Anonymous" << false << withheld << "";
        QTest::newRow("no user part") << "" << false << withheld << "";
        QTest::newRow("letters only") << "reception" << false << withheld << "";
        QTest::newRow("a plus alone") << "+" << false << withheld << "";
        // Too many digits is a separate kind, Unusable, not Withheld, and it also stores nothing.
        QTest::newRow("500 digits") << QString(500, QLatin1Char('1')) << false << CallerNumber::Kind::Unusable
                                    << "";
        // With the 9= rule the leading 9 goes and the rest is normalised as usual, so 9 then 0086
        // then a mobile ends as the bare mobile.
        QTest::newRow("outside line 9") << "913912345678" << true << number << "13912345678";
        QTest::newRow("outside line 9, then 0086") << "9008613912345678" << true << number << "13912345678";
        // Without habits no digit is stripped, so a short number starting with 9 is kept whole.
        QTest::newRow("short number kept") << "901" << false << number << "901";
        // A number inside the extension list, either the range or the single 8000, is kept as
        // dialled even with the outside-line rule active.
        QTest::newRow("extension of the PBX kept") << "812" << true << number << "812";
        QTest::newRow("single extension kept") << "8000" << true << number << "8000";
        // 9812 is not an extension, so the 9 is stripped; what is left, 812, is an extension and
        // is kept.
        QTest::newRow("outside line strips a 9 off a non-extension") << "9812" << true << number << "812";
    }
    void numberAsTheShopStoresIt() {
        QFETCH(QString, userPart);
        QFETCH(bool, pbx);
        QFETCH(CallerNumber::Kind, kind);
        QFETCH(QString, digits);
        // Rows with pbx false use default NumberHabits, that is no rules and no extensions.
        const CallerNumber got = CallerNumber::fromUserPart(userPart, pbx ? pbxHabits() : NumberHabits());
        QCOMPARE(got.kind, kind);
        QCOMPARE(got.digits, digits);
    }

    void habitsRefuseWhatTheyCannotRead_data() {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<QString>("badPiece");
        QTest::newRow("rule without =") << "9"
                                        << ""
                                        << "9";
        // Rules are split on ';'. The valid 9= passes, and only the bad a=1 comes back in bad.
        QTest::newRow("rule with letters") << "9=;a=1"
                                           << ""
                                           << "a=1";
        QTest::newRow("rule from nothing") << "=0"
                                           << ""
                                           << "=0";
        // Ranges are split on ','. A range must run low to high, have numeric ends and have
        // exactly two ends.
        QTest::newRow("range backwards") << ""
                                         << "899-800"
                                         << "899-800";
        QTest::newRow("range of words") << ""
                                        << "800-x"
                                        << "800-x";
        QTest::newRow("three ends") << ""
                                    << "1-2-3"
                                    << "1-2-3";
    }
    void habitsRefuseWhatTheyCannotRead() {
        QFETCH(QString, rules);
        QFETCH(QString, extensions);
        QFETCH(QString, badPiece);
        NumberHabits habits;
        QString bad;
        // && short-circuits, so extensions are parsed only when the rules parse. Rows that test a
        // bad range therefore give empty rules, which must parse successfully.
        const bool ok = NumberHabits::parseRules(rules, &habits.rules, &bad) &&
                        NumberHabits::parseExtensions(extensions, &habits.extensions, &bad);
        QVERIFY(!ok);
        QCOMPARE(bad, badPiece);
    }
};

QTEST_GUILESS_MAIN(TestCallerNumber)
#include "tst_callernumber.moc"
