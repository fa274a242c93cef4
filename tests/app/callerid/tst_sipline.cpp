/*
 * Tests a SIP line on its own against a local registrar, sipp callers and raw UDP datagrams. It
 * covers registering with the right and wrong digest, a stop racing reports from the library's
 * thread, settings refused before anything is sent, a missing or restarted registrar, a call that
 * rings once and then ends, malformed INVITEs, and trust over TLS. Each test builds settings with
 * shopLine, starts a SipLine, and then waits on its state or spies on its stateChanged,
 * incomingCall and callEnded signals. RawCaller skips the registrar: it sends hand-written INVITEs
 * to the line's local address and collects the status lines of the answers. Every wait keeps the
 * event loop turning, because the line's reports are delivered through it.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QtTest>

#include "callerid/sip/sipline.h"
#include "sipservices.h"

// Lets QSignalSpy keep a SipLine::State argument and lets QVariant::value return it, so tests can
// read the state carried by each stateChanged they recorded.
Q_DECLARE_METATYPE(SipLine::State)

namespace {

// The registrar in each test is started with this password for account shop; the refusal cases
// pass a different one on purpose.
const QString ShopPassword = QStringLiteral("secret-8001");

// Settings for account shop on the loopback registrar at the given port; the transport is left as
// SipSettings sets it, and tests switch to TCP or TLS where the connection itself must fail or be
// checked.
SipSettings shopLine(int port, const QString& password = ShopPassword) {
    SipSettings s;
    s.enabled = true;
    s.registrar = QStringLiteral("127.0.0.1");
    s.port = port;
    s.account = QStringLiteral("shop");
    s.password = password;
    return s;
}

// Polls the state while the event loop turns, and returns false if the state is not reached within
// ms milliseconds (10 s by default).
bool waitForState(SipLine& line, SipLine::State state, int ms = 10000) {
    return QTest::qWaitFor([&] { return line.state() == state; }, ms);
}

// An INVITE as a caller's phone sends it straight to the line, from %ME%.
QByteArray invite(const QByteArray& callId, const QByteArray& user, const QByteArray& extra = {}) {
    // %ME% is left in Via and Contact for RawCaller::send to fill in, so the line's answers come
    // back to that caller's socket. The branch and tag derive from callId: a1 gives branch
    // z9hG4bK-a1 and tag t-a1. Extra headers go just before Content-Length.
    return "INVITE sip:shop@127.0.0.1 SIP/2.0\r\n"
           "Via: SIP/2.0/UDP %ME%;branch=z9hG4bK-" +
           callId +
           "\r\n"
           "From: <sip:" +
           user + "@127.0.0.1>;tag=t-" + callId +
           "\r\n"
           "To: <sip:shop@127.0.0.1>\r\n"
           "Call-ID: " +
           callId +
           "\r\n"
           "CSeq: 1 INVITE\r\n"
           "Contact: <sip:caller@%ME%>\r\n"
           "Max-Forwards: 70\r\n" +
           extra + "Content-Length: 0\r\n\r\n";
}

// A caller's phone sending raw datagrams straight to the line, and reading what the line answers.
class RawCaller {
public:
    // Binds a UDP socket to loopback with sin_port 0, so the system picks a port, and getsockname
    // reads that port back for %ME%. The 100 ms receive timeout bounds each recv in answers.
    RawCaller() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in mine{};
        mine.sin_family = AF_INET;
        mine.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof mine;
        bind(fd_, reinterpret_cast<sockaddr*>(&mine), sizeof mine);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&mine), &length);
        port_ = ntohs(mine.sin_port);
        timeval wait{0, 100 * 1000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawCaller() { close(fd_); }
    // Copying is deleted so two objects never close the same descriptor.
    RawCaller(const RawCaller&) = delete;
    RawCaller& operator=(const RawCaller&) = delete;

    // Sends the datagram with %ME% standing for this caller's address.
    bool send(const QString& lineAddress, QByteArray datagram) {
        // Replaced before sending, so every %ME% becomes this socket's loopback address and port.
        datagram.replace("%ME%", "127.0.0.1:" + QByteArray::number(port_));
        const qsizetype colon = lineAddress.lastIndexOf(QLatin1Char(':'));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(lineAddress.mid(colon + 1).toInt()));
        inet_pton(AF_INET, lineAddress.left(colon).toLatin1().constData(), &to.sin_addr);
        // True only when the whole datagram went out in one sendto.
        return sendto(fd_, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&to),
                      sizeof to) == datagram.size();
    }
    // The status lines of every answer that came, keeping the event loop turning while waiting.
    QStringList answers(int ms) {
        QStringList lines;
        // Reads until the full ms have passed, whether or not anything came. Only the first line
        // of each answer, up to its first CR, is kept, for example SIP/2.0 180 Ringing.
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            char buffer[65536];
            const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            if (got > 0)
                lines << QString::fromLatin1(QByteArray(buffer, int(got)).split('\r').first());
            // Lets the line read the datagram and answer during the wait; without this no answer
            // could arrive before the deadline.
            QCoreApplication::processEvents();
        }
        return lines;
    }

private:
    int fd_;
    int port_ = 0;
};

}  // namespace

class TestSipLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<SipLine::State>(); }

    // The right password reaches Registered. A wrong one reaches Refused, and reason() starts with
    // the registrar's 401 or 403. After stop the state is Off at once, with no wait.
    void registersWithItsDigestAndTellsWhenRefused() {
        sipservices::Registrar registrar({{QStringLiteral("shop"), ShopPassword}});
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        SipLine line;
        QSignalSpy changes(&line, &SipLine::stateChanged);
        line.start(shopLine(registrar.port()));
        QVERIFY2(waitForState(line, SipLine::State::Registered), qPrintable(line.reason()));

        SipLine wrong;
        QSignalSpy wrongChanges(&wrong, &SipLine::stateChanged);
        wrong.start(shopLine(registrar.port(), QStringLiteral("not-the-password")));
        QVERIFY(waitForState(wrong, SipLine::State::Refused));
        QVERIFY2(wrong.reason().startsWith(QLatin1String("401")) ||
                     wrong.reason().startsWith(QLatin1String("403")),
                 qPrintable(wrong.reason()));
        // Told once, not at every retry.
        QTest::qWait(1500);
        // Counts only the Refused reports among all changes seen during 1.5 s of retries; the
        // count must be exactly one.
        int refusals = 0;
        for (const QList<QVariant>& change : wrongChanges)
            refusals += change.at(0).value<SipLine::State>() == SipLine::State::Refused ? 1 : 0;
        QCOMPARE(refusals, 1);
        line.stop();
        QCOMPARE(line.state(), SipLine::State::Off);
    }

    // What the library's thread reported before a stop, and the event loop delivers after it, is dropped:
    // a stopped line stays off.
    void aStoppedLineStaysOff() {
        // A free port with nothing listening makes the TCP connection fail at once, so each start
        // yields a report that may still be queued when stop runs.
        SipSettings settings = shopLine(sipservices::FreePort());
        settings.transport = SipTransport::Tcp;
        SipLine line;
        QSignalSpy changes(&line, &SipLine::stateChanged);
        // Twenty rounds, each giving the refusal 20 ms to be reported before the stop, so some
        // reports are left waiting in the queue.
        for (int i = 0; i < 20; ++i) {
            line.start(settings);
            // The refused connection is reported by the library's thread at once.
            QThread::msleep(20);
            line.stop();
        }
        // Gives queued reports time to be delivered. Any change other than Registering or Off
        // would mean a report from a stopped stack was applied.
        QTest::qWait(200);
        QCOMPARE(line.state(), SipLine::State::Off);
        for (const QList<QVariant>& change : changes) {
            const auto state = change.at(0).value<SipLine::State>();
            QVERIFY2(state == SipLine::State::Registering || state == SipLine::State::Off,
                     "a report of a stopped stack came through");
        }
    }

    // Settings edited by hand into something the settings window refuses: told, and nothing is sent.
    void settingsThatCannotBeUsedAreToldAndNotTried() {
        sipservices::Registrar registrar({{QStringLiteral("shop"), ShopPassword}});
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        SipSettings settings = shopLine(registrar.port());
        // Zero is outside the 10 to 3600 s range, so start rejects the settings itself: NoAnswer
        // is set synchronously and stays so.
        settings.registerSeconds = 0;
        SipLine line;
        line.start(settings);
        QCOMPARE(line.state(), SipLine::State::NoAnswer);
        QCOMPARE(line.reason(), QStringLiteral("注册有效期必须是10到3600秒之间的整数"));
        QTest::qWait(500);
        QCOMPARE(line.state(), SipLine::State::NoAnswer);
        // An empty local address shows no transport was opened, so nothing could have been sent.
        QVERIFY(line.localAddress().isEmpty());
    }

    void aRegistrarThatIsNotThereIsTold() {
        // TCP to a port with nothing listening fails to connect, which the line must report as
        // NoAnswer with some reason.
        SipSettings settings = shopLine(sipservices::FreePort());
        settings.transport = SipTransport::Tcp;
        SipLine line;
        line.start(settings);
        QVERIFY(waitForState(line, SipLine::State::NoAnswer));
        QVERIFY(!line.reason().isEmpty());
    }

    // A call rings once and its branch ends when the caller hangs up, or when another phone of the account
    // answers and the proxy cancels the line's branch after that phone's 200.
    void aCallRingsOnceAndItsBranchEnds_data() {
        // false: the caller cancels. true: a second phone of the account answers, and the proxy
        // cancels the line's branch.
        QTest::addColumn<bool>("phoneAnswers");
        QTest::newRow("the caller hangs up") << false;
        QTest::newRow("the desk phone answers") << true;
    }
    void aCallRingsOnceAndItsBranchEnds() {
        QFETCH(bool, phoneAnswers);
        sipservices::Registrar registrar({{QStringLiteral("shop"), ShopPassword}});
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        SipLine line;
        QSignalSpy calls(&line, &SipLine::incomingCall);
        QSignalSpy ended(&line, &SipLine::callEnded);
        line.start(shopLine(registrar.port()));
        QVERIFY2(waitForState(line, SipLine::State::Registered), qPrintable(line.reason()));

        QString output;
        sipservices::Sipp phone;
        if (phoneAnswers) {
            // The desk phone is a sipp on its own port, registered to account shop with the digest
            // credentials, so the proxy forks the call to it and to the line.
            const int phonePort = sipservices::FreePort();
            QVERIFY(phone.start(sipservices::PhoneAnswers(), registrar.port(), {}, phonePort));
            QVERIFY2(sipservices::RunSipp(
                         sipservices::RegisterPhone(phonePort), registrar.port(),
                         {QStringLiteral("-au"), QStringLiteral("shop"), QStringLiteral("-ap"), ShopPassword},
                         &output) == 0,
                     qPrintable(output + registrar.log()));
        }
        // Sent with +86; the line is expected to report 13912345678.
        const QString caller = QStringLiteral("+8613912345678");
        const QByteArray call =
            phoneAnswers ? sipservices::CallAnsweredElsewhere(caller) : sipservices::CallThenCancel(caller);
        QVERIFY2(sipservices::RunSipp(call, registrar.port(), {}, &output) == 0,
                 qPrintable(output + registrar.log()));
        if (phoneAnswers)
            QVERIFY2(phone.finish(&output) == 0, qPrintable(output));
        // The end is paired with its call: callEnded's argument equals incomingCall's second
        // argument.
        QVERIFY(QTest::qWaitFor([&] { return ended.count() == 1; }, 5000));
        QCOMPARE(calls.count(), 1);
        QCOMPARE(calls.at(0).at(0).toString(), QStringLiteral("13912345678"));
        QCOMPARE(ended.at(0).at(0).toString(), calls.at(0).at(1).toString());
    }

    // The registrar goes away and comes back having forgotten the line: the renewal fails, the line says
    // so and registers again by itself.
    void aRestartedRegistrarIsRegisteredWithAgain() {
        sipservices::Registrar registrar({{QStringLiteral("shop"), ShopPassword}});
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        SipSettings settings = shopLine(registrar.port());
        settings.transport = SipTransport::Tcp;
        // The shortest allowed registration keeps renewals close together, so the lost registrar
        // is noticed within the 20 s waits.
        settings.registerSeconds = SipSettings::MinRegisterSeconds;
        SipLine line;
        line.start(settings);
        QVERIFY2(waitForState(line, SipLine::State::Registered), qPrintable(line.reason()));
        // After a restart the registrar has forgotten the line, so the line must notice NoAnswer
        // and then register from scratch with no help from the test.
        registrar.stop();
        QVERIFY(waitForState(line, SipLine::State::NoAnswer, 20000));
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        QVERIFY2(waitForState(line, SipLine::State::Registered, 20000), qPrintable(line.reason()));
    }

    // What reaches the line straight from a caller's phone or from anything else on the network.
    void rawInvites_data() {
        // Each row lists the datagrams sent in order and the numbers incomingCall must report in
        // order. An empty QString means a call reported with no number; an empty list means no
        // call at all.
        QTest::addColumn<QList<QByteArray>>("datagrams");
        QTest::addColumn<QStringList>("numbers");
        const QByteArray good = invite("a1", "+8613912345678");
        // Three identical copies share Call-ID and branch, so they count as one call.
        QTest::newRow("retransmitted") << QList<QByteArray>{good, good, good} << QStringList{"13912345678"};
        // The same Call-ID on a new branch is still the same call.
        QTest::newRow("a second INVITE of the same call")
            << QList<QByteArray>{good, QByteArray(good).replace("z9hG4bK-a1", "z9hG4bK-a1-again")}
            << QStringList{"13912345678"};
        // A 500-digit user is still a call, but one reported without a number.
        QTest::newRow("500 digits") << QList<QByteArray>{invite("a2", QByteArray(500, '1'))}
                                    << QStringList{QString()};
        // Full-width digits, percent-encoded as UTF-8 in the From URI, must come out as ASCII
        // 13912345678.
        QTest::newRow("full-width digits")
            << QList<QByteArray>{invite(
                   "a3", QString::fromUtf8("１３９１２３４５６７８").toUtf8().toPercentEncoding())}
            << QStringList{"13912345678"};
        QTest::newRow("anonymous") << QList<QByteArray>{invite("a4", "anonymous")} << QStringList{QString()};
        // Without a Call-ID or a From header no call is reported.
        QTest::newRow("no Call-ID") << QList<QByteArray>{QByteArray(good).replace("Call-ID: a1\r\n", "")}
                                    << QStringList{};
        QTest::newRow("no From")
            << QList<QByteArray>{QByteArray(invite("a5", "139")).replace("From: ", "X: ")} << QStringList{};
        // A bare request line, 3000 bytes of 0xff and a lone response all give no call.
        QTest::newRow("garbage") << QList<QByteArray>{"INVITE\r\n\r\n", QByteArray(3000, '\xff'),
                                                      "SIP/2.0 200\r\n\r\n"}
                                 << QStringList{};
        QTest::newRow("oversized header")
            << QList<QByteArray>{invite("a6", "13912345678", "Subject: " + QByteArray(60000, 'x') + "\r\n")}
            << QStringList{};
    }
    // Each datagram is followed by 200 ms of collecting answers. The checks: no 200 ever; a 180
    // Ringing whenever a call was reported; and a real INVITE afterwards still taken, so no
    // earlier datagram broke the line.
    void rawInvites() {
        QFETCH(QList<QByteArray>, datagrams);
        QFETCH(QStringList, numbers);
        // A free port with no registrar: the line only needs to open its local address, since raw
        // INVITEs reach it directly.
        SipSettings settings = shopLine(sipservices::FreePort());
        SipLine line;
        QSignalSpy calls(&line, &SipLine::incomingCall);
        line.start(settings);
        QVERIFY(QTest::qWaitFor([&] { return !line.localAddress().isEmpty(); }, 5000));
        RawCaller caller;
        QStringList answers;
        for (const QByteArray& datagram : datagrams) {
            QVERIFY(caller.send(line.localAddress(), datagram));
            answers << caller.answers(200);
        }
        QStringList got;
        for (const QList<QVariant>& call : calls)
            got << call.at(0).toString();
        QCOMPARE(got, numbers);
        // Passes only when no answer at all starts with SIP/2.0 200.
        QVERIFY2(!answers.filter(QStringLiteral("SIP/2.0 200")).size(), qPrintable(answers.join('\n')));
        if (!numbers.isEmpty())
            QVERIFY2(answers.contains(QStringLiteral("SIP/2.0 180 Ringing")), qPrintable(answers.join('\n')));
        // The line still takes a real call afterwards.
        QVERIFY(caller.send(line.localAddress(), invite("after", "13800138000")));
        // The extra call comes after every expected one, so the count is numbers.size() + 1.
        QVERIFY(QTest::qWaitFor([&] { return calls.count() == numbers.size() + 1; }, 3000));
        QCOMPARE(calls.last().at(0).toString(), QStringLiteral("13800138000"));
    }

    // Over TLS the registrar must show a certificate the line trusts: one no authority signed is refused,
    // and taken once the shop names its PBX's own certificate.
    void overTlsOnlyATrustedRegistrarIsRegisteredWith() {
        // true also serves TLS, on tlsPort with the certificate found at certificatePath.
        sipservices::Registrar registrar({{QStringLiteral("shop"), ShopPassword}}, true);
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        SipSettings settings = shopLine(registrar.tlsPort());
        settings.transport = SipTransport::Tls;
        SipLine untrusting;
        QSignalSpy changes(&untrusting, &SipLine::stateChanged);
        untrusting.start(settings);
        // With no caFile the registrar's certificate is not trusted. The failure is NoAnswer with
        // the TLS message, and during 1.5 s of retries no change may be Registered.
        QVERIFY(waitForState(untrusting, SipLine::State::NoAnswer));
        QCOMPARE(untrusting.reason(), QStringLiteral("与注册服务器的TLS连接失败，可能是其证书不被信任"));
        QTest::qWait(1500);
        for (const QList<QVariant>& change : changes)
            QVERIFY(change.at(0).value<SipLine::State>() != SipLine::State::Registered);

        // Naming the registrar's own certificate makes the same settings register.
        settings.caFile = registrar.certificatePath();
        SipLine trusting;
        trusting.start(settings);
        QVERIFY2(waitForState(trusting, SipLine::State::Registered), qPrintable(trusting.reason()));
    }
};

QTEST_MAIN(TestSipLine)
#include "tst_sipline.moc"
