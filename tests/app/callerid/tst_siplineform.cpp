/*
 * Drives the SIP line settings window against a real SipLine and a local registrar. Save in the
 * form both stores the settings and starts or stops the line it was given, and LblState follows
 * that line's state. The tests read stored values back with SipSettings::Load and compare the
 * bytes of Korvane.ini before and after a refused save. WriteKorvaneIni must create the ini first,
 * and ScriptedMessagesGuard records message boxes instead of showing them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "callerid/sip/sipline.h"
#include "callerid/sip/sipsettings.h"
#include "callerid/sip/tsiplineform.h"
#include "korvaneini.h"
#include "scriptedmessages.h"
#include "sipservices.h"
#include "testdatabase.h"

namespace {

const QString ShopPassword = QStringLiteral("secret-8001");

// A missing or unreadable file reads as empty, so a before/after comparison also covers a file
// that never existed.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The operator sets the line up in its window and watches it register.
class TestSipLineForm : public QObject {
    Q_OBJECT
    QTemporaryDir userData_;

private slots:
    // Anything the settings write under the user data directory, such as the password file, lands
    // in a temporary directory.
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(userData_.path())); }

    // Checks the defaults, and that switching the transport swaps the port between DefaultPort and
    // DefaultTlsPort. A wrong password must end Refused with the 40x code in the label. The right
    // one must end Registered with a loopback local address, with no message box shown.
    void theLineIsSetUpAndRegistersFromItsWindow() {
        TestDatabase db;
        WriteKorvaneIni(db, QString());
        sipservices::Registrar registrar({{QStringLiteral("shop"), ShopPassword}});
        QVERIFY2(registrar.start(), qPrintable(registrar.log()));
        ScriptedMessagesGuard msgs;
        SipLine line;
        TSipLineForm form(&line);
        QCOMPARE(form.windowTitle(), QStringLiteral("SIP线路设置"));
        QVERIFY(!form.ChkEnabled->isChecked());
        QCOMPARE(form.EdtPort->value(), SipSettings::DefaultPort);
        QCOMPARE(form.LblState->text(), QStringLiteral("未启用"));
        QCOMPARE(form.EdtRegisterSeconds->value(), SipSettings::DefaultRegisterSeconds);
        form.CmbTransport->setCurrentText(QStringLiteral("TLS"));
        QCOMPARE(form.EdtPort->value(), SipSettings::DefaultTlsPort);
        form.CmbTransport->setCurrentText(QStringLiteral("UDP"));
        QCOMPARE(form.EdtPort->value(), SipSettings::DefaultPort);

        form.ChkEnabled->setChecked(true);
        form.EdtRegistrar->setText(QStringLiteral("127.0.0.1"));
        form.EdtPort->setValue(registrar.port());
        form.EdtAccount->setText(QStringLiteral("shop"));
        form.EdtPassword->setText(QStringLiteral("not-the-password"));
        form.BBtnSave->click();
        QVERIFY(QTest::qWaitFor([&] { return line.state() == SipLine::State::Refused; }, 10000));
        QVERIFY2(form.LblState->text().startsWith(QStringLiteral("SIP线路注册被拒绝：40")),
                 qPrintable(form.LblState->text()));

        form.EdtPassword->setText(ShopPassword);
        form.BBtnSave->click();
        QVERIFY(QTest::qWaitFor([&] { return line.state() == SipLine::State::Registered; }, 10000));
        QCOMPARE(form.LblState->text(), QStringLiteral("SIP线路已注册"));
        QVERIFY2(form.LblLocalAddress->text().startsWith(QStringLiteral("127.0.0.1:")),
                 qPrintable(form.LblLocalAddress->text()));
        QVERIFY(msgs->shown.empty());
        // Load reads back what Save stored, including the password kept outside the ini; the
        // registration time was never touched, so it stays at the default.
        QCOMPARE(SipSettings::Load().password, ShopPassword);
        QCOMPARE(SipSettings::Load().port, registrar.port());
        QCOMPARE(SipSettings::Load().registerSeconds, SipSettings::DefaultRegisterSeconds);

        // Switched off from the window, the line stops.
        form.ChkEnabled->setChecked(false);
        form.BBtnSave->click();
        // Unchecking Enabled stops the line synchronously, so Off holds straight after the click.
        QCOMPARE(line.state(), SipLine::State::Off);
        QCOMPARE(form.LblState->text(), QStringLiteral("未启用"));
    }

    // A value that cannot be used is told; nothing is stored, the line goes on as it was and everything
    // typed stays in the window.
    void aRefusedSaveKeepsWhatWasTyped() {
        TestDatabase db;
        WriteKorvaneIni(db, QString());
        ScriptedMessagesGuard msgs;
        // The ini's bytes before the refused Save, to prove it writes nothing.
        const QByteArray before =
            fileBytes(QDir(TestDatabase::appDir()).filePath(QStringLiteral("Korvane.ini")));
        SipLine line;
        TSipLineForm form(&line);
        form.ChkEnabled->setChecked(true);
        form.EdtRegistrar->setText(QStringLiteral("pbx.shop.lan"));
        form.EdtAccount->setText(QStringLiteral("8001"));
        form.EdtPassword->setText(QStringLiteral("pw"));
        // The reversed range is the only invalid value, so the message names just that one.
        form.EdtExtensions->setText(QStringLiteral("899-800"));
        form.BBtnSave->click();
        QCOMPARE(
            msgs->texts(),
            QStringList{QStringLiteral("SIP线路设置没有保存：分机号范围“899-800”格式不对，应为“800-899”")});
        QCOMPARE(fileBytes(QDir(TestDatabase::appDir()).filePath(QStringLiteral("Korvane.ini"))), before);
        // The line was never started, so it is still Off.
        QCOMPARE(line.state(), SipLine::State::Off);
        QCOMPARE(form.EdtRegistrar->text(), QStringLiteral("pbx.shop.lan"));
        QCOMPARE(form.EdtAccount->text(), QStringLiteral("8001"));
        QCOMPARE(form.EdtPassword->text(), QStringLiteral("pw"));
        QCOMPARE(form.EdtExtensions->text(), QStringLiteral("899-800"));
    }
};

QTEST_MAIN(TestSipLineForm)
#include "tst_siplineform.moc"
