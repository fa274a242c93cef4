/*
 * Tests CallerOfRawMessage, which reads raw bytes as a SIP message and returns the caller as a
 * CallerNumber, or nothing when the bytes are no SIP message. invite() places each row's caller
 * headers into one fixed INVITE. The rows check which header is preferred: P-Asserted-Identity,
 * then Remote-Party-ID, then From. An identity that cannot be read or uses another scheme gives
 * way to the next header. Digits are normalised as fromUserPart does with default habits.
 */
#include <QtTest>

#include "callerid/sip/invitecaller.h"

// Makes the enum usable as a QTest data column and with QFETCH.
Q_DECLARE_METATYPE(CallerNumber::Kind)

namespace {

// An INVITE as a PBX sends it, with the caller's headers given.
QByteArray invite(const QByteArray& callerHeaders) {
    // The caller headers go between Max-Forwards and To. Content-Length 0 and the empty line end
    // the message with no body.
    return "INVITE sip:shop@127.0.0.1:5080 SIP/2.0\r\n"
           "Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK776asdhds\r\n"
           "Max-Forwards: 70\r\n" +
           callerHeaders +
           "To: <sip:shop@127.0.0.1>\r\n"
           "Call-ID: a84b4c76e66710@127.0.0.1\r\n"
           "CSeq: 314159 INVITE\r\n"
           "Contact: <sip:pbx@127.0.0.1:5060>\r\n"
           "Content-Length: 0\r\n\r\n";
}

}  // namespace

class TestInviteCaller : public QObject {
    Q_OBJECT
private slots:
    void callerOfAnInvite_data() {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<CallerNumber::Kind>("kind");
        QTest::addColumn<QString>("digits");
        const auto number = CallerNumber::Kind::Number;
        const auto withheld = CallerNumber::Kind::Withheld;
        const QByteArray from = "From: \"Bob\" <sip:+8613912345678@pbx.example>;tag=1928301774\r\n";
        QTest::newRow("From only") << from << number << "13912345678";
        // P-Asserted-Identity is preferred even when Remote-Party-ID and From are also present.
        QTest::newRow("P-Asserted-Identity first")
            << "P-Asserted-Identity: <sip:01088886666@pbx.example>\r\n"
               "Remote-Party-ID: <sip:0755123456@pbx.example>;party=calling\r\n" +
                   from
            << number << "01088886666";
        // A tel: URI with dashes is read as well; +86 with a landline becomes a leading 0.
        QTest::newRow("P-Asserted-Identity as tel:")
            << "P-Asserted-Identity: <tel:+86-10-8888-6666>\r\n" + from << number << "01088886666";
        QTest::newRow("Remote-Party-ID before From")
            << "Remote-Party-ID: \"Ann\" <sip:0755123456@pbx.example>;party=calling;screen=yes\r\n" + from
            << number << "0755123456";
        // %2B in the user part is unescaped to a plus before the +86 prefix is removed.
        QTest::newRow("escaped plus")
            << QByteArray("From: <sip:%2B8613912345678@pbx.example>;tag=1\r\n") << number << "13912345678";
        // An identity that cannot be parsed yields to From instead of making the result Withheld.
        QTest::newRow("unreadable identity gives way")
            << "P-Asserted-Identity: <<<>>>\r\n" + from << number << "13912345678";
        QTest::newRow("identity of another scheme gives way")
            << "P-Asserted-Identity: <mailto:bob@example.com>\r\n" + from << number << "13912345678";
        QTest::newRow("anonymous") << QByteArray(
                                          "From: \"Anonymous\" <sip:anonymous@anonymous.invalid>;tag=1\r\n")
                                   << withheld << "";
        // A URI with a host but no user part yields Withheld.
        QTest::newRow("no user part") << QByteArray("From: <sip:pbx.example>;tag=1\r\n") << withheld << "";
        QTest::newRow("500 digits") << "From: <sip:" + QByteArray(500, '7') + "@pbx.example>;tag=1\r\n"
                                    << CallerNumber::Kind::Unusable << "";
        QTest::newRow("full-width digits")
            << QString::fromUtf8("From: <sip:１３９１２３４５６７８@pbx.example>;tag=1\r\n").toUtf8()
            << number << "13912345678";
    }
    void callerOfAnInvite() {
        QFETCH(QByteArray, headers);
        QFETCH(CallerNumber::Kind, kind);
        QFETCH(QString, digits);
        // Default habits: no outside-line rule and no extensions.
        const std::optional<CallerNumber> caller = CallerOfRawMessage(invite(headers), NumberHabits());
        // Every row here is a valid INVITE, so a value must come back even when the caller is
        // Withheld or Unusable.
        QVERIFY(caller.has_value());
        QCOMPARE(caller->kind, kind);
        QCOMPARE(caller->digits, digits);
    }

    void bytesThatAreNoSipMessage_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("words") << QByteArray("hello there\r\n\r\n");
        QTest::newRow("request line only") << QByteArray("INVITE");
        // The length is given explicitly because the data starts with a NUL byte, which would
        // otherwise end the literal at once.
        QTest::newRow("binary") << QByteArray("\x00\xff\x13INVITE sip:x SIP/2.0\r\n", 24);
    }
    void bytesThatAreNoSipMessage() {
        QFETCH(QByteArray, bytes);
        // No value at all, unlike a Withheld caller, marks bytes that are no SIP message.
        QVERIFY(!CallerOfRawMessage(bytes, NumberHabits()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestInviteCaller)
#include "tst_invitecaller.moc"
