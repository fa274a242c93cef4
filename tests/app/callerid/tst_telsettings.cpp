/*
 * Tests the telephone settings: reading a port's own number from the TelCode section, parsing port
 * lists, and the three settings windows for device ports, telephone numbers and USB-to-serial
 * mappings that read and write Korvane.ini. Each test gets its own database and ini through
 * TestDatabase and WriteKorvaneIni, answers message-box questions in advance through
 * ScriptedMessagesGuard, drives the window's buttons or handlers and then reads the file back with
 * the helpers below. The last cases make the file unwritable with UnwritableKorvaneIni, or remove
 * it, and check what each window reports, keeps and leaves on disk.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "appstate.h"
#include "callerid/telportlist.h"
#include "callerid/telsettings.h"
#include "callerid/tsetdeviceform.h"
#include "callerid/tsettelcodefrm.h"
#include "callerid/tusbtocomform.h"
#include "config/korvanesettings.h"
#include "korvaneini.h"
#include "modalcloser.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "unwritableini.h"

namespace {

QString value(const QString& section, const QString& key) {
    return KorvaneIniFile().readString(section, key, "<none>");
}

// Ticks a row the way the operator does, so the window reads it when OK is pressed.
void tick(QListWidget* list, int row) {
    list->item(row)->setCheckState(Qt::Checked);
}

// Raw bytes, so a comparison also catches a rewrite that keeps the values but changes order or
// line ends; an unreadable file gives empty bytes.
QByteArray iniBytes() {
    QFile file(KorvaneIniFile().path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Texts in display order, so comparisons check order as well as content.
QStringList items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList comboItems(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

}  // namespace

class TestTelSettings : public QObject {
    Q_OBJECT
private slots:
    // The port number picks the key's prefix: 2 reads Com2, while 64 and 129 read Usb64 and
    // Usb129. A port without a key and a missing file both give an empty string.
    void readTelCodeNamesTheKindOfPort() {
        TestDatabase db;
        WriteKorvaneIni(db, "[TelCode]\r\nCom2=11\r\nUsb64=22\r\nUsb129=33\r\n");
        QCOMPARE(ReadTelCode(2), QString("11"));
        QCOMPARE(ReadTelCode(64), QString("22"));
        QCOMPARE(ReadTelCode(129), QString("33"));
        QCOMPARE(ReadTelCode(3), QString());
        QFile::remove(KorvaneIniFile().path());
        QCOMPARE(ReadTelCode(2), QString());
    }

    // The count limits how many items are looked at: of "1;x;3;4;" with count 3 only 1, x and 3
    // are read, x is reported as bad and 4 is ignored. A count beyond the list takes what is
    // there, and writing back ends each port with a semicolon.
    void portListTakesUpToCountItems() {
        const TelPortList list = ParseTelPortList(3, "1;x;3;4;");
        QCOMPARE(list.ports, (QList<int>{1, 3}));
        QCOMPARE(list.badItems, QStringList{"x"});
        QCOMPARE(ParseTelPortList(5, "1;2").ports, (QList<int>{1, 2}));
        QCOMPARE(TelPortListText({1, 3}), QString("1;3;"));
    }

    // Rows stand for ports: serial row 1 is port 2 and USB row 6 is port 70, so USB rows start at
    // 64. The bad item "a" is reported while the window loads. Ticking serial rows 0 and 2 and USB
    // row 1 writes ports 1, 3 and 65, each count being the number ticked, and leaves TelCode
    // alone.
    void deviceWindowWritesTheTickedPorts() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        WriteKorvaneIni(db,
                        "[TelDevice]\r\nCommCount=2\r\nCommPort=2;a;\r\nUsbCount=1\r\nUsbPort=70;\r\n"
                        "[TelCode]\r\nCom9=99\r\n");
        TSetDeviceForm form;
        QCOMPARE(msgs->texts(), QStringList{"串口号不是整形!"});
        QCOMPARE(form.clbCommInfo->count(), 63);
        QCOMPARE(form.clbUsbInfo->count(), 8);
        QCOMPARE(form.clbCommInfo->item(1)->checkState(), Qt::Checked);
        QCOMPARE(form.clbUsbInfo->item(6)->checkState(), Qt::Checked);
        form.clbCommInfo->item(1)->setCheckState(Qt::Unchecked);
        form.clbUsbInfo->item(6)->setCheckState(Qt::Unchecked);
        tick(form.clbCommInfo, 0);
        tick(form.clbCommInfo, 2);
        tick(form.clbUsbInfo, 1);
        // No to the question OK asks, so the telephone-number window is not opened and the dialog
        // is accepted at once.
        msgs->answers.push_back(false);
        form.BBtnOK->click();
        QCOMPARE(value("TelDevice", "CommCount"), QString("2"));
        QCOMPARE(value("TelDevice", "CommPort"), QString("1;3;"));
        QCOMPARE(value("TelDevice", "UsbCount"), QString("1"));
        QCOMPARE(value("TelDevice", "UsbPort"), QString("65;"));
        QCOMPARE(value("TelCode", "Com9"), QString("99"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // Yes offers the ticked ports; the numbers already stored for them are listed, so closing at once
    // loses nothing, and ports not offered keep theirs.
    void telephoneNumberWindowKeepsStoredNumbers() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        WriteKorvaneIni(db, "[TelCode]\r\nCom1=0571-1\r\nCom9=0571-9\r\n");
        TSetDeviceForm form;
        tick(form.clbCommInfo, 0);
        tick(form.clbCommInfo, 2);
        tick(form.clbUsbInfo, 1);
        QStringList offered, listed;
        // The number window is modal, so its combo and list are read from inside the closer, just
        // before it shuts it.
        ModalCloser closer([&](QWidget* window) {
            auto* numbers = qobject_cast<TSetTelCodeFrm*>(window);
            if (!numbers)
                return;
            offered = comboItems(numbers->cmbPortID);
            listed = items(numbers->ListBox1);
        });
        msgs->answers.push_back(true);
        form.BBtnOK->click();
        // Exactly one window was opened after Yes, and the ports offered are the ticked ones, not
        // those already in TelCode.
        QCOMPARE(closer.closed, QStringList{"TSetTelCodeFrm"});
        QCOMPARE(offered, (QStringList{"Com1", "Com3", "Usb65"}));
        QCOMPARE(listed, QStringList{"Com1:0571-1"});
        QCOMPARE(value("TelCode", "Com1"), QString("0571-1"));
        QCOMPARE(value("TelCode", "Com9"), QString("0571-9"));
    }

    void telephoneNumberWindowWritesItsList() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        WriteKorvaneIni(db, "[TelCode]\r\nCom1=old\r\nCom3=old3\r\n");
        // From the text "Com1;Com3;Usb65" the combo offers only Com1 and Com3.
        TSetTelCodeFrm form("Com1;Com3;Usb65");
        QCOMPARE(comboItems(form.cmbPortID), (QStringList{"Com1", "Com3"}));
        // Adding with an empty number only prompts and lists nothing.
        form.BBtnAddClick();
        QCOMPARE(msgs->texts(), QStringList{"请输入电话号码!"});
        // Blanks around the number are dropped; the item is appended even though Com1 already has
        // one, giving "Com1:0571-2" after "Com1:old".
        form.EditTelCode->setText(" 0571-2 ");
        form.BBtnAddClick();
        form.ListBox1->item(1)->setSelected(true);  // Com3:old3
        form.BBtnDelClick();
        // Delete with nothing selected only reports that an item must be chosen.
        form.ListBox1->clearSelection();
        form.BBtnDelClick();
        QCOMPARE(msgs->texts().last(), QString("请选择需要删除项!"));
        QCOMPARE(items(form.ListBox1), (QStringList{"Com1:old", "Com1:0571-2"}));
        // Closing writes the list: of the two Com1 items the later one is stored, and Com3,
        // deleted from the list, is removed from the file.
        form.reject();
        QCOMPARE(value("TelCode", "Com1"), QString("0571-2"));
        QCOMPARE(value("TelCode", "Com3"), QString("<none>"));
    }

    // Row 0 is the header, and 131 with an empty value gets no row, so two rows for the one
    // mapping 129=3. An empty serial field is refused with a prompt; saving 130 as 5 adds a row
    // and writes the key. Choosing a data row loads its pair into the fields, while choosing the
    // header clears the combo and restores the field's hint text.
    void usbToComWindowSavesAMapping() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        WriteKorvaneIni(db, "[UsbToCom]\r\n129=3\r\n131=\r\n");
        TUsbToComForm form;
        QCOMPARE(form.StringGrid1->rowCount(), 2);
        QCOMPARE(form.StringGrid1->item(0, 0)->text(), QString("Usb接口号"));
        QCOMPARE(form.cmbDeviceType->currentText(), QString("129"));
        form.EdtComCode->clear();
        form.BBtnSaveClick();
        QCOMPARE(msgs->texts(), QStringList{"请输入串口参数"});
        form.cmbDeviceType->setCurrentIndex(1);
        form.EdtComCode->setText("5");
        form.BBtnSaveClick();
        QCOMPARE(form.StringGrid1->rowCount(), 3);
        QCOMPARE(form.StringGrid1->item(2, 0)->text(), QString("130"));
        QCOMPARE(form.StringGrid1->item(2, 1)->text(), QString("5"));
        QCOMPARE(value("UsbToCom", "130"), QString("5"));
        form.StringGrid1SelectCell(1);
        QCOMPARE(form.cmbDeviceType->currentText(), QString("129"));
        QCOMPARE(form.EdtComCode->text(), QString("3"));
        form.StringGrid1SelectCell(0);
        QCOMPARE(form.cmbDeviceType->currentIndex(), -1);
        QCOMPARE(form.EdtComCode->text(), QString("对应串口号"));
    }

    // A Korvane.ini that cannot be written: each window says what was not saved and keeps what was
    // chosen or typed; the file keeps its bytes.
    void unwritableIniIsReportedAndTheWindowsStayOpen() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        WriteKorvaneIni(db, "[TelDevice]\r\nCommCount=1\r\nCommPort=2;\r\n[TelCode]\r\nCom2=old\r\n");
        const QByteArray before = iniBytes();
        // The windows are built before the ini is locked so they load its values, and shown so
        // isVisible tells whether a failed save closed them.
        TSetDeviceForm devices;
        TSetTelCodeFrm numbers("Com2;");
        TUsbToComForm mappings;
        devices.show();
        numbers.show();
        mappings.show();
        UnwritableKorvaneIni unwritable;
        QVERIFY(unwritable.holds());

        tick(devices.clbCommInfo, 0);
        msgs->answers.push_back(false);
        devices.BBtnOK->click();
        // The device window stays open with the tick still set after its save fails.
        QVERIFY(devices.isVisible());
        QCOMPARE(devices.clbCommInfo->item(0)->checkState(), Qt::Checked);

        numbers.EditTelCode->setText("0571-2");
        numbers.BBtnAddClick();
        msgs->answers.push_back(false);
        // Answering no to giving up the numbers keeps the window and both listed items.
        numbers.reject();
        QVERIFY(numbers.isVisible());
        QCOMPARE(items(numbers.ListBox1), (QStringList{"Com2:old", "Com2:0571-2"}));

        mappings.EdtComCode->setText("5");
        mappings.BBtnSaveClick();
        // Only the header row: the failed save adds no mapping row and keeps the typed 5.
        QCOMPARE(mappings.StringGrid1->rowCount(), 1);
        QCOMPARE(mappings.EdtComCode->text(), QString("5"));

        // The first text is the question the device window's OK asks; the next three are one
        // failure text per window, each naming what was not saved.
        const QStringList texts = msgs->texts();
        QCOMPARE(texts.size(), 4);
        QVERIFY2(texts[1].startsWith("串口和USB接口设置没有保存：无法写入"), qPrintable(texts[1]));
        QVERIFY2(texts[2].startsWith("电话号码没有保存：无法写入") &&
                     texts[2].endsWith("是否放弃这些电话号码并关闭窗口?"),
                 qPrintable(texts[2]));
        QVERIFY2(texts[3].startsWith("端口设置没有保存：无法写入"), qPrintable(texts[3]));
        // None of the three failed saves changed a byte of the file.
        QCOMPARE(iniBytes(), before);

        // The operator may give the numbers up rather than be held in the window.
        msgs->answers.push_back(true);
        numbers.reject();
        QVERIFY(!numbers.isVisible());
    }

    // Without Korvane.ini the window works but does not create the file; the question OK asks is
    // the only message, with no failure text.
    void missingIniMakesTheWindowsWorkWithoutSaving() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        QFile::remove(KorvaneIniFile().path());
        TSetDeviceForm form;
        tick(form.clbCommInfo, 0);
        form.BBtnOK->click();
        QVERIFY(!QFile::exists(KorvaneIniFile().path()));
        QVERIFY(msgs->texts().size() == 1);  // only the question
    }
};

QTEST_MAIN(TestTelSettings)
#include "tst_telsettings.moc"
