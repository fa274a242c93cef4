#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "appstate.h"
#include "callerid/tcallform.h"
#include "callerid/teldevicemanager.h"
#include "callerid/telephonelibraries.h"
#include "callerid/tusbtocomform.h"
#include "clock.h"
#include "config/korvanesettings.h"
#include "data/sqltext.h"
#include "korvaneini.h"
#include "logon.h"
#include "mainform/pagecontrol.h"
#include "mainform/tabwindows.h"
#include "mainform/tmainform.h"
#include "modalcloser.h"
#include "scriptedmessages.h"
#include "simulators.h"
#include "testdatabase.h"
#include "ui/logon/tlogonform.h"

namespace {

constexpr int BoxWaitMs = 15000;
constexpr int CallWaitMs = 20000;

// HID boxes attached for one test, unplugged again at its end.
class Boxes {
public:
    Boxes(Simulators& sims, int count, const QString& kind = "hid") : sims_(sims) {
        for (int i = 0; i < count; ++i)
            ids_ << sims_.halvic("ATTACH " + kind);
    }
    ~Boxes() {
        for (const QString& id : ids_)
            sims_.halvic("DETACH " + id);
        // Halvic hears of the change inside the event loop.
        if (!QTest::qWaitFor([] { return TelLibs().Begin_Tel(1, 2) != 1; }, BoxWaitMs))
            qWarning("Halvic still lists a box after the boxes were unplugged");
    }
    // Waits until Halvic knows every box.
    bool known() const {
        const int last = int(ids_.size());
        return QTest::qWaitFor([last] { return TelLibs().Begin_Tel(last, 2) == 1; }, BoxWaitMs);
    }
    const QString& id(int position) const { return ids_.at(position - 1); }

private:
    Simulators& sims_;
    QStringList ids_;
};

QStringList gridColumn(const TCallForm* form, const QString& field) {
    QStringList values;
    for (int row = 0; row < form->GridDataSet.recordCount(); ++row)
        values << form->GridDataSet.text(row, field);
    return values;
}

}  // namespace

class TestTelDevices : public QObject {
    Q_OBJECT
    std::unique_ptr<Simulators> sims;

private slots:
    void initTestCase() {
        // A library beside the program that cannot be loaded stops the binding with its name.
        QString failure;
        QTemporaryDir broken;
        QFile notALibrary(broken.filePath("libHalvic.so"));
        QVERIFY(notALibrary.open(QIODevice::WriteOnly) && notALibrary.write("not a library") > 0);
        notALibrary.close();
        QVERIFY(!BindTelephoneLibraries(broken.path(), &failure));
        QVERIFY2(failure.contains("libHalvic.so"), qPrintable(failure));
        QVERIFY(!TelLibs().bound());

        sims = std::make_unique<Simulators>();
        QVERIFY(sims->running());
        QVERIFY2(BindTelephoneLibraries(KORVANE_LIB_DIR, &failure), qPrintable(failure));
        QVERIFY(TelLibs().bound() && TelLibs().End_Tel && TelLibs().GetKHTState);
    }

    void cleanupTestCase() { sims.reset(); }

    void init() {
        App() = AppState();
        App().NewTelFlash = false;
        SetClock(QDateTime());
    }

    // Ports open in the order written; a bad item or a port without its box is named and skipped. Items
    // a count promises beyond the end of its list are named together, in one message.
    void portsOpenInOrderAndFailuresAreNamed() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        Boxes boxes(*sims, 2);
        QVERIFY(boxes.known());
        WriteKorvaneIni(db,
                        "[TelDevice]\r\nCommCount=50\r\nCommPort=1;x;2;\r\nUsbCount=2\r\nUsbPort=64;\r\n");
        TMainForm main;
        QVERIFY(logOn(main));
        QCOMPARE(main.TelDevices->TelPorts, (QStringList{"1", "2"}));
        QCOMPARE(msgs->texts(),
                 (QStringList{"打开串口x设备失败", "打开串口设备失败：CommPort中缺少第4至50项",
                              "打开USB口64设备失败", "打开USB口设备失败：UsbPort中缺少第2项"}));
    }

    // A mapped device that opens gets its serial port sent to the CTI library: 3 travels as 0xFC03.
    void usbToComMappingSendsTheSerialPort() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        Boxes boxes(*sims, 1);
        QVERIFY(boxes.known());
        sims->ostrel({"attach", "64", "gen2"});
        WriteKorvaneIni(db, "[UsbToCom]\r\n129=3\r\n130=0\r\n131=\r\n1=3\r\n");
        TMainForm main;
        QVERIFY(logOn(main));
        QCOMPARE(msgs->texts(), QStringList{"打开USB口129设备失败"});
        QCOMPARE(main.TelDevices->TelPorts, QStringList{"1"});
        QCOMPARE(sims->ostrel({"requests", "64"}), QString("0x0f 0xfc03"));
        QCOMPARE(SerialPortConfigValue(3), 0xFC03);

        // The search of the port window: the HID library knows only port 1.
        TUsbToComForm form;
        form.BBtnSimpleSrcClick();
        QCOMPARE(form.ListBox1->count(), 0);
    }

    // The whole road: the box holds the number, the program shows it, stores the call with the line's own
    // number, finds the customer inside OtherTels and opens his record; a number on a port that is not
    // registered never reaches the call tab.
    void incomingCallEndToEnd() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        db.dm().ExecSql(
            "Insert into CustInfo(CustID, CustName, CustAddr, ContactTel, OtherTels) "
            "Values('C001', '王先生', '建设路1号', '0571-5555', '0571-6666;13900139000')");
        Boxes boxes(*sims, 2);
        QVERIFY(boxes.known());
        WriteKorvaneIni(db,
                        "[TelDevice]\r\nCommCount=1\r\nCommPort=1;\r\n[TelCode]\r\nCom1=0571-88886666\r\n");
        TMainForm main;
        QVERIFY(logOn(main));
        ModalCloser closer;
        QCOMPARE(sims->halvic("CALL " + boxes.id(2) + " 13700137000"), QString());
        QCOMPARE(sims->halvic("CALL " + boxes.id(1) + " 13900139000"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(db.count("CallInfo"), 1, CallWaitMs);
        TCallForm* form = Tabs().CallForm;
        QCOMPARE(form->EdtCallCode->text(), QString("13900139000"));
        QCOMPARE(main.Panel3->text(), QString("13900139000"));
        QCOMPARE(main.PageControl1->currentWidget(), main.tsCall);
        QCOMPARE(
            db.scalar(
                "Select CallTel || '|' || SelfTel || '|' || CustID || '|' || CustName as c from CallInfo"),
            QString("13900139000|0571-88886666|C001|王先生"));
        QTRY_COMPARE_WITH_TIMEOUT(closer.closed, QStringList{"TCustDetailForm"}, CallWaitMs);
        // Port 2's number keeps waiting in the library and never becomes a call.
        QTest::qWait(1500);
        QCOMPARE(db.count("CallInfo"), 1);
        QCOMPARE(gridColumn(form, "CallTel"), QStringList{"13900139000"});
        QVERIFY(msgs->shown.empty());
    }

    // The same road over a box reached through Ezdll, which the library finds by its rescan.
    void incomingCallOverEzdll() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        Boxes boxes(*sims, 1, "ez");
        QVERIFY(boxes.known());
        WriteKorvaneIni(db, "[TelDevice]\r\nCommCount=1\r\nCommPort=1;\r\n[TelCode]\r\nCom1=0571-1\r\n");
        TMainForm main;
        QVERIFY(logOn(main));
        QCOMPARE(sims->halvic("CALL " + boxes.id(1) + " 13600136000"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(db.count("CallInfo"), 1, CallWaitMs);
        QCOMPARE(Tabs().CallForm->EdtCallCode->text(), QString("13600136000"));
        QCOMPARE(db.scalar("Select CallTel || '|' || SelfTel as c from CallInfo"),
                 QString("13600136000|0571-1"));
    }

    // Two numbers reported in one pass of the library each become their own call, in arrival order.
    void twoNumbersInOneDispatchAreTwoCalls() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        Boxes boxes(*sims, 2);
        QVERIFY(boxes.known());
        WriteKorvaneIni(
            db, "[TelDevice]\r\nCommCount=2\r\nCommPort=1;2;\r\n[TelCode]\r\nCom1=111\r\nCom2=222\r\n");
        TMainForm main;
        QVERIFY(logOn(main));
        App().DebugFlag = " 1 ";
        QCOMPARE(sims->halvic("DATA " + boxes.id(1) + " 13800000001"), QString());
        QCOMPARE(sims->halvic("DATA " + boxes.id(2) + " 13800000002"), QString());
        // No event is handled meanwhile: both numbers wait for the library's next pass.
        QThread::msleep(3000);
        QTRY_COMPARE_WITH_TIMEOUT(db.count("CallInfo"), 2, CallWaitMs);
        const TCallForm* form = Tabs().CallForm;
        QCOMPARE(gridColumn(form, "CallTel"), (QStringList{"13800000001", "13800000002"}));
        QCOMPARE(gridColumn(form, "SelfTel"), (QStringList{"111", "222"}));
        QCOMPARE(db.sortedColumn("Select CallTel || '|' || SelfTel as c from CallInfo"),
                 (QStringList{"13800000001|111", "13800000002|222"}));
        QCOMPARE(main.Memo1->toPlainText(), QString("来电号码: 13800000001\n来电号码: 13800000002"));
    }
};

QTEST_MAIN(TestTelDevices)
#include "tst_teldevices.moc"
