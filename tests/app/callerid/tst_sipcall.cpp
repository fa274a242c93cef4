#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "appstate.h"
#include "callerid/sip/sipline.h"
#include "callerid/sip/sipsettings.h"
#include "callerid/sip/sipstack.h"
#include "callerid/tcallform.h"
#include "callerid/teldevicemanager.h"
#include "clock.h"
#include "korvaneini.h"
#include "logon.h"
#include "mainform/statuspanels.h"
#include "mainform/tabwindows.h"
#include "modalcloser.h"
#include "sales/torderform.h"
#include "scriptedmessages.h"
#include "sipservices.h"
#include "testdatabase.h"

namespace {

const QString ShopPassword = QStringLiteral("secret-8001");

// The shop's account with a registrar, the program's line on it, and customer C001 on 13912345678.
struct ShopOnTheLine {
    TestDatabase db;
    sipservices::Registrar registrar{{{QStringLiteral("shop"), ShopPassword}}};

    bool setUp() {
        if (!registrar.start())
            return false;
        WriteKorvaneIni(db, QString());
        SipSettings line;
        line.enabled = true;
        line.registrar = QStringLiteral("127.0.0.1");
        line.port = registrar.port();
        line.account = QStringLiteral("shop");
        line.password = ShopPassword;
        QString error;
        if (!line.save(&error))
            return false;
        db.plant(
            QStringLiteral("Insert into CustInfo (CustID, CustName, CustAddr, ContactTel, CustType) Values "
                           "('C001', '张三', '东街1号', '13912345678', '01')"));
        return true;
    }
    bool registered(TMainForm& main) {
        return logOn(main) &&
               QTest::qWaitFor(
                   [&] { return main.TelDevices->sipLine()->state() == SipLine::State::Registered; }, 10000);
    }
    bool call(const QByteArray& scenario, const QStringList& arguments = {}) {
        QString output;
        const bool ok = sipservices::RunSipp(scenario, registrar.port(), arguments, &output) == 0;
        if (!ok)
            qWarning("%s", qPrintable(output + registrar.log()));
        return ok;
    }
};

}  // namespace

// The whole road of a call over the SIP line: a real registrar and proxy, a real caller, the program
// registered as one more phone of the shop's account.
class TestSipCall : public QObject {
    Q_OBJECT
    QTemporaryDir userData_;

private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(userData_.path())); }

    void init() {
        App() = AppState();
        App().NewTelFlash = false;
        SetClock(QDateTime());
    }

    void aCallerIsShownWithHisCustomerAndStored() {
        ShopOnTheLine shop;
        QVERIFY2(shop.setUp(), qPrintable(shop.registrar.log()));
        TestDatabase& db = shop.db;
        TMainForm main;
        QVERIFY(shop.registered(main));
        ModalCloser closer;
        QCOMPARE(main.StatusBar1->panelText(TStatusPanels::TextPanel), QStringLiteral("SIP线路已注册"));

        QVERIFY(shop.call(sipservices::CallThenCancel(QStringLiteral("+8613912345678"))));
        TCallForm* calls = Tabs().CallForm;
        QVERIFY(QTest::qWaitFor([&] { return calls->GridDataSet.recordCount() == 1; }, 5000));
        QCOMPARE(calls->EdtCallCode->text(), QStringLiteral("13912345678"));
        QCOMPARE(calls->EdtCustID->text(), QStringLiteral("C001"));
        QCOMPARE(db.row(QStringLiteral("Select CallTel, CustID, SelfTel from CallInfo")),
                 QStringLiteral("13912345678/C001/shop"));
        // The customer found opened his record; the call came once.
        QVERIFY(closer.closed.contains(QStringLiteral("TCustDetailForm")));
        QCOMPARE(db.count(QStringLiteral("CallInfo")), 1);

        // A caller who withholds his number is a call without one: shown, stored, no customer.
        QVERIFY(shop.call(sipservices::CallThenCancel(QStringLiteral("anonymous"))));
        QVERIFY(QTest::qWaitFor([&] { return calls->GridDataSet.recordCount() == 2; }, 5000));
        QCOMPARE(calls->EdtCallCode->text(), QString());
        QCOMPARE(calls->EdtCustID->text(), QString());
        QCOMPARE(db.count(QStringLiteral("CallInfo")), 2);
        QCOMPARE(db.scalar(QStringLiteral("Select count(*) from CallInfo where CallTel = ''")),
                 QStringLiteral("1"));
    }

    // The phone rings over the line, the operator presses 下订单 and saves: the call is marked ordered.
    void aCallBecomesAnOrderMarkedOnTheCall() {
        ShopOnTheLine shop;
        QVERIFY2(shop.setUp(), qPrintable(shop.registrar.log()));
        shop.db.plant(QStringLiteral("Insert into ProductInfo Values('纯净水','1',8,100,12.5,'')"));
        ScriptedMessagesGuard msgs;
        TMainForm main;
        QVERIFY(shop.registered(main));
        ModalCloser closer;
        QVERIFY(shop.call(sipservices::CallThenCancel(QStringLiteral("13912345678"))));
        TCallForm* calls = Tabs().CallForm;
        QVERIFY(QTest::qWaitFor([&] { return calls->GridDataSet.recordCount() == 1; }, 5000));
        calls->BBtnOrder->click();
        TOrderForm* order = Tabs().OrderForm;
        QCOMPARE(order->EdtCustCode->text(), QStringLiteral("C001"));
        order->cmbProductName->setCurrentIndex(0);
        order->ceOnePrice->setValue(12.5);
        order->ceCount->setValue(2);
        order->BBtnSave->click();
        QVERIFY2(msgs->shown.empty(), qPrintable(msgs->texts().join('\n')));
        QCOMPARE(shop.db.row(QStringLiteral("Select CustID, TotalPrice from Orders")),
                 QStringLiteral("C001/25"));
        QCOMPARE(shop.db.scalar(QStringLiteral("Select HaveRegistered from CallInfo")), QStringLiteral("-1"));
        QVERIFY(calls->GridDataSet.yesNo(0, "HaveRegistered"));
    }

    // Two lines ringing at once are two calls; the same call's INVITE sent again is still one; the same
    // caller ringing again a second later is a new call.
    void eachCallIsShownOnce() {
        ShopOnTheLine shop;
        QVERIFY2(shop.setUp(), qPrintable(shop.registrar.log()));
        TMainForm main;
        QVERIFY(shop.registered(main));
        ModalCloser closer;
        QVERIFY(shop.call(
            sipservices::CallThenCancel(QStringLiteral("1380013800[call_number]")),
            {QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"), QStringLiteral("20")}));
        TCallForm* calls = Tabs().CallForm;
        QVERIFY(QTest::qWaitFor([&] { return calls->GridDataSet.recordCount() == 2; }, 5000));
        QCOMPARE(shop.db.scalar(QStringLiteral(
                     "Select count(*) from CallInfo where CallTel in ('13800138001', '13800138002')")),
                 QStringLiteral("2"));

        QVERIFY(shop.call(sipservices::CallThenCancelTwice(QStringLiteral("13912345678"))));
        QVERIFY(QTest::qWaitFor([&] { return calls->GridDataSet.recordCount() == 3; }, 5000));
        QTest::qWait(1100);
        QVERIFY(shop.call(sipservices::CallThenCancel(QStringLiteral("13912345678"))));
        QVERIFY(QTest::qWaitFor([&] { return calls->GridDataSet.recordCount() == 4; }, 5000));
        QTest::qWait(300);
        QCOMPARE(
            shop.db.scalar(QStringLiteral("Select count(*) from CallInfo where CallTel = '13912345678'")),
            QStringLiteral("2"));
        QCOMPARE(shop.db.count(QStringLiteral("CallInfo")), 4);
    }

    // A thousand INVITEs in a second from one address: a few are taken as calls, the rest are left
    // unanswered, and a real call right after is shown with its customer.
    void aFloodIsNotTakenForCalls() {
        ShopOnTheLine shop;
        QVERIFY2(shop.setUp(), qPrintable(shop.registrar.log()));
        TMainForm main;
        QVERIFY(shop.registered(main));
        ModalCloser closer;
        QElapsedTimer flood;
        flood.start();
        sipservices::Sipp sipp;
        QVERIFY(sipp.start(sipservices::InviteOnly(QStringLiteral("13900[call_number]")),
                           shop.registrar.port(),
                           {QStringLiteral("-m"), QStringLiteral("1000"), QStringLiteral("-r"),
                            QStringLiteral("1000"), QStringLiteral("-l"), QStringLiteral("1000")}));
        QVERIFY(QTest::qWaitFor([&] { return !sipp.running(); }, 20000));
        // sipp counts the answers to INVITEs it has already forgotten as failed calls: only its end matters.
        QString output;
        QVERIFY2(sipp.finish(&output) >= 0, qPrintable(output));
        QTest::qWait(500);
        const qint64 seconds = flood.elapsed() / 1000 + 1;
        const int taken = shop.db.count(QStringLiteral("CallInfo"));
        QVERIFY2(taken <= 2 * SipStack::CallsPerSecondFromOneAddress +
                              seconds * SipStack::CallsPerSecondFromOneAddress,
                 qPrintable(QString::number(taken)));
        QVERIFY(taken > 0);

        QVERIFY(shop.call(sipservices::CallThenCancel(QStringLiteral("13912345678"))));
        TCallForm* calls = Tabs().CallForm;
        QVERIFY(QTest::qWaitFor([&] { return calls->EdtCallCode->text() == QLatin1String("13912345678"); },
                                5000));
        QCOMPARE(calls->EdtCustID->text(), QStringLiteral("C001"));
    }
};

QTEST_MAIN(TestSipCall)
#include "tst_sipcall.moc"
