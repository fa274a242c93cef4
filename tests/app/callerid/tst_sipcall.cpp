#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "appstate.h"
#include "callerid/sip/sipline.h"
#include "callerid/sip/sipsettings.h"
#include "callerid/tcallform.h"
#include "callerid/teldevicemanager.h"
#include "clock.h"
#include "korvaneini.h"
#include "logon.h"
#include "mainform/statuspanels.h"
#include "mainform/tabwindows.h"
#include "modalcloser.h"
#include "sipservices.h"
#include "testdatabase.h"

namespace {

const QString ShopPassword = QStringLiteral("secret-8001");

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
        TestDatabase db;
        sipservices::Registrar registrar({{QStringLiteral("shop"), ShopPassword}});
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        WriteKorvaneIni(db, QString());
        SipSettings line;
        line.enabled = true;
        line.registrar = QStringLiteral("127.0.0.1");
        line.port = registrar.port();
        line.account = QStringLiteral("shop");
        line.password = ShopPassword;
        QString error;
        QVERIFY2(line.save(&error), qPrintable(error));
        db.plant(
            QStringLiteral("Insert into CustInfo (CustID, CustName, CustAddr, ContactTel, CustType) Values "
                           "('C001', '张三', '东街1号', '13912345678', '01')"));

        TMainForm main;
        QVERIFY(logOn(main));
        ModalCloser closer;
        QVERIFY(QTest::qWaitFor(
            [&] { return main.TelDevices->sipLine()->state() == SipLine::State::Registered; }, 10000));
        QCOMPARE(main.StatusBar1->panelText(TStatusPanels::TextPanel), QStringLiteral("SIP线路已注册"));

        QString output;
        QVERIFY2(sipservices::RunSipp(sipservices::CallThenCancel(QStringLiteral("+8613912345678")),
                                      registrar.port(), {}, &output) == 0,
                 qPrintable(output));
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
        QVERIFY2(sipservices::RunSipp(sipservices::CallThenCancel(QStringLiteral("anonymous")),
                                      registrar.port(), {}, &output) == 0,
                 qPrintable(output));
        QVERIFY(QTest::qWaitFor([&] { return calls->GridDataSet.recordCount() == 2; }, 5000));
        QCOMPARE(calls->EdtCallCode->text(), QString());
        QCOMPARE(calls->EdtCustID->text(), QString());
        QCOMPARE(db.count(QStringLiteral("CallInfo")), 2);
        QCOMPARE(db.scalar(QStringLiteral("Select count(*) from CallInfo where CallTel = ''")),
                 QStringLiteral("1"));
    }
};

QTEST_MAIN(TestSipCall)
#include "tst_sipcall.moc"
