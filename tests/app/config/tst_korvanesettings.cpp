/*
 * Checks the functions that load and save the application's settings file through the process-wide
 * App() state and application title. init resets that state, sets a known old title and removes
 * the file, so each test starts without a file unless it writes one. Startup is exercised as
 * LoadQuitMenuWidth followed by LoadStartupSettings. A scripted guard captures message boxes, so
 * their text and kind can be compared.
 */
#include <QFile>
#include <QTest>

#include "appstate.h"
#include "config/korvanesettings.h"
#include "inifixture.h"
#include "scriptedmessages.h"

class TestKorvaneSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startupReadsDefaults();
    void startupReadsStoredValues_data();
    void startupReadsStoredValues();
    void missingFileKeepsTitleAndSwitchesOff();
    void sysInfoDefaultsDifferFromStartup();
    void writesSysInfoTrimmed();
    void logonTitleAndHistory();

private:
    AppDirFixture dir_;
};

void TestKorvaneSettings::init() {
    App() = AppState();
    SetApplicationTitle("旧标题");
    QFile::remove(dir_.path("Korvane.ini"));
}

void TestKorvaneSettings::startupReadsDefaults() {
    dir_.writeGbk("Korvane.ini", "[SysInfo]\r\n");
    ScriptedMessagesGuard messages;
    LoadQuitMenuWidth();
    QVERIFY(LoadStartupSettings());
    QCOMPARE(ApplicationTitle(), QString());
    // An empty SysInfo section still counts as a present file. The title becomes empty instead of
    // staying 旧标题, flashing is on, the debug flag is "0", the quit menu width is 100, and no
    // message is shown.
    QVERIFY(App().NewTelFlash);
    QCOMPARE(App().DebugFlag, QString("0"));
    QVERIFY(!App().diagnosticsOn());
    QCOMPARE(App().QuitMenuWidth, 100);
    QVERIFY(messages->shown.empty());
}

void TestKorvaneSettings::startupReadsStoredValues_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("flash");
    QTest::addColumn<bool>("diagnostics");
    QTest::addColumn<int>("quitWidth");
    // "Write= 1" is trimmed and read as 1, which turns diagnostics on.
    QTest::newRow("all set")
        << "[SysInfo]\nCaption=清泉送水\nNewTelFlash=0\n[Logs]\nWrite= 1 \n[MenuInfo]\nQuitMenuWidth=120\n"
        << "清泉送水" << false << true << 120;
    // NewTelFlash=2 is non-zero, so flashing stays on. Write=yes is not an integer, so diagnostics
    // stay off. "wide" falls back to 100, and a missing Caption gives an empty title.
    QTest::newRow("word for the switch, width no integer")
        << "[SysInfo]\nNewTelFlash=2\n[Logs]\nWrite=yes\n[MenuInfo]\nQuitMenuWidth=wide\n"
        << "" << true << false << 100;
}

void TestKorvaneSettings::startupReadsStoredValues() {
    QFETCH(QString, content);
    dir_.writeGbk("Korvane.ini", content);
    ScriptedMessagesGuard messages;
    LoadQuitMenuWidth();
    QVERIFY(LoadStartupSettings());
    QTEST(ApplicationTitle(), "title");
    QTEST(App().NewTelFlash, "flash");
    QTEST(App().diagnosticsOn(), "diagnostics");
    QTEST(App().QuitMenuWidth, "quitWidth");
}

void TestKorvaneSettings::missingFileKeepsTitleAndSwitchesOff() {
    App().NewTelFlash = true;
    App().DebugFlag = "1";
    ScriptedMessagesGuard messages;
    LoadQuitMenuWidth();
    QVERIFY(messages->shown.empty());
    // Without the file, startup returns false after exactly one info message, keeps the previous
    // title and clears both switches. The width read earlier is 0, not 100. Neither the check nor
    // the write creates the file.
    QVERIFY(!LoadStartupSettings());
    QCOMPARE(messages->texts(), QStringList{"应用程序目录下缺少Korvane.ini文件！"});
    QCOMPARE(messages->shown.front().kind, QString("info"));
    QCOMPARE(ApplicationTitle(), QString("旧标题"));
    QVERIFY(!App().NewTelFlash);
    QVERIFY(!App().diagnosticsOn());
    QCOMPARE(App().QuitMenuWidth, 0);
    QVERIFY(!CheckKorvaneIni());
    QVERIFY(!WriteSysInfo(SysInfoSettings()));
    QVERIFY(!QFile::exists(dir_.path("Korvane.ini")));
}

void TestKorvaneSettings::sysInfoDefaultsDifferFromStartup() {
    dir_.writeGbk("Korvane.ini", "[SysInfo]\nCompany=清泉公司\n");
    const SysInfoSettings read = ReadSysInfo();
    QCOMPARE(read.Company, QString("清泉公司"));
    // ReadSysInfo falls back differently from startup: the width is 95 where startup uses 100, and
    // NewTelFlash is true.
    QCOMPARE(read.QuitMenuWidth, 95);
    QVERIFY(read.NewTelFlash);
    QVERIFY(WriteSysInfo(read));
    LoadQuitMenuWidth();
    // WriteSysInfo stores the width under MenuInfo, which is where LoadQuitMenuWidth reads it.
    QCOMPARE(App().QuitMenuWidth, 95);
}

void TestKorvaneSettings::writesSysInfoTrimmed() {
    dir_.writeGbk("Korvane.ini", "[SysInfo]\r\nCaption=旧\r\n[TelDevice]\r\nCommCount=0\r\n");
    SysInfoSettings settings;
    settings.Caption = " 清泉送水 ";
    settings.Company = "清泉公司 ";
    settings.SelfName = "清泉";
    settings.SelfAddr = " 东大街1号";
    settings.SelfTels = "88886666";
    settings.NewTelFlash = false;
    settings.QuitMenuWidth = 110;
    QVERIFY(WriteSysInfo(settings));
    // Values are trimmed. Caption is replaced in place, the other SysInfo keys follow it before
    // [TelDevice], and [MenuInfo] is created at the end, all with the file's CRLF ending.
    QCOMPARE(
        ReadBytes(dir_.path("Korvane.ini")),
        Gbk("[SysInfo]\r\nCaption=清泉送水\r\nCompany=清泉公司\r\nSelfName=清泉\r\nSelfAddr=东大街1号\r\n"
            "SelfTels=88886666\r\nNewTelFlash=0\r\n[TelDevice]\r\nCommCount=0\r\n"
            "[MenuInfo]\r\nQuitMenuWidth=110\r\n"));
}

void TestKorvaneSettings::logonTitleAndHistory() {
    dir_.writeGbk("Korvane.ini", "[LogonInfo]\nUsers=\n");
    // With LogonInfo present but no Caption, the title falls back to fixed text. The user list is
    // saved verbatim, inner blank and semicolons included. Once Caption exists, it becomes the
    // logon title.
    QCOMPARE(ReadLogonTitle(), QString("Korvane"));
    QCOMPARE(ReadLogonHistory().LastUser, QString());
    QVERIFY(WriteLogonHistory({"张三;李 四;", "1"}));
    const LogonHistory history = ReadLogonHistory();
    QCOMPARE(history.Users, QString("张三;李 四;"));
    QCOMPARE(history.LastUser, QString("1"));
    dir_.writeGbk("Korvane.ini", "[SysInfo]\nCaption=清泉送水\n");
    QCOMPARE(ReadLogonTitle(), QString("清泉送水"));
}

QTEST_MAIN(TestKorvaneSettings)
#include "tst_korvanesettings.moc"
