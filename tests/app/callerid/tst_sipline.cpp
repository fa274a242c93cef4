#include <QSignalSpy>
#include <QtTest>

#include "callerid/sip/sipline.h"
#include "sipservices.h"

Q_DECLARE_METATYPE(SipLine::State)

namespace {

const QString ShopPassword = QStringLiteral("secret-8001");

SipSettings shopLine(int port, const QString& password = ShopPassword) {
    SipSettings s;
    s.enabled = true;
    s.registrar = QStringLiteral("127.0.0.1");
    s.port = port;
    s.account = QStringLiteral("shop");
    s.password = password;
    return s;
}

bool waitForState(SipLine& line, SipLine::State state, int ms = 10000) {
    return QTest::qWaitFor([&] { return line.state() == state; }, ms);
}

}  // namespace

class TestSipLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<SipLine::State>(); }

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
        SipSettings settings = shopLine(sipservices::FreePort());
        settings.transport = SipTransport::Tcp;
        SipLine line;
        QSignalSpy changes(&line, &SipLine::stateChanged);
        for (int i = 0; i < 20; ++i) {
            line.start(settings);
            // The refused connection is reported by the library's thread at once.
            QThread::msleep(20);
            line.stop();
        }
        QTest::qWait(200);
        QCOMPARE(line.state(), SipLine::State::Off);
        for (const QList<QVariant>& change : changes) {
            const auto state = change.at(0).value<SipLine::State>();
            QVERIFY2(state == SipLine::State::Registering || state == SipLine::State::Off,
                     "a report of a stopped stack came through");
        }
    }

    void aRegistrarThatIsNotThereIsTold() {
        SipSettings settings = shopLine(sipservices::FreePort());
        settings.transport = SipTransport::Tcp;
        SipLine line;
        line.start(settings);
        QVERIFY(waitForState(line, SipLine::State::NoAnswer));
        QVERIFY(!line.reason().isEmpty());
    }

    void aCallRingsOnceAndEndsWhenTheCallerHangsUp() {
        sipservices::Registrar registrar({{QStringLiteral("shop"), ShopPassword}});
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        SipLine line;
        QSignalSpy calls(&line, &SipLine::incomingCall);
        QSignalSpy ended(&line, &SipLine::callEnded);
        line.start(shopLine(registrar.port()));
        QVERIFY2(waitForState(line, SipLine::State::Registered), qPrintable(line.reason()));
        QString output;
        const int exit = sipservices::RunSipp(sipservices::CallThenCancel(QStringLiteral("+8613912345678")),
                                              registrar.port(), {}, &output);
        QVERIFY2(exit == 0, qPrintable(output + registrar.log()));
        QVERIFY(QTest::qWaitFor([&] { return ended.count() == 1; }, 5000));
        QCOMPARE(calls.count(), 1);
        QCOMPARE(calls.at(0).at(0).toString(), QStringLiteral("13912345678"));
        QCOMPARE(ended.at(0).at(0).toString(), calls.at(0).at(1).toString());
    }
};

QTEST_MAIN(TestSipLine)
#include "tst_sipline.moc"
