/*
 * Tests storing and checking SIP settings. save writes them and Load reads them back; any invalid
 * field, or a missing Korvane.ini, makes save fail with the operator's message and write nothing.
 * KORVANE_HOME and XDG_DATA_HOME point to temporary directories, and init writes a minimal ini and
 * deletes the password file before each test, so every case starts from the same files. The
 * password is kept in its own file, readable only by its owner, and never in the ini.
 */
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "callerid/sip/sipsettings.h"
#include "config/korvanesettings.h"

namespace {

// Every field is set away from its default, and the password holds a quote, a semicolon, an equals
// sign and non-ASCII text to check that it survives the round trip. For save to accept it, the
// certificate path must be readable on the test machine.
SipSettings shopLine() {
    SipSettings s;
    s.enabled = true;
    s.registrar = QStringLiteral("pbx.shop.lan");
    s.port = 5070;
    s.account = QStringLiteral("8001");
    s.authName = QStringLiteral("8001-auth");
    s.password = QStringLiteral("水站'pass;word=1");
    s.transport = SipTransport::Tcp;
    s.prefixRules = QStringLiteral("9=;");
    s.extensions = QStringLiteral("800-899");
    s.registerSeconds = 120;
    s.caFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    return s;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestSipSettings : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QTemporaryDir data_;

    QString iniPath() const { return home_.filePath(KorvaneIni::FileName); }
    // A minimal ini with one section and CRLF line ends; save needs this file to exist.
    void writeIni() const {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[SysInfo]\r\nCaption=Korvane\r\n");
    }

private slots:
    void initTestCase() {
        qputenv("KORVANE_HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    }
    void init() {
        writeIni();
        // Removing a password file that is not there just returns false, which is ignored.
        QFile::remove(SipPasswordPath());
    }

    void savedSettingsReadBackAndThePasswordIsTheUsersAlone() {
        QString error;
        QVERIFY2(shopLine().save(&error), qPrintable(error));
        const SipSettings read = SipSettings::Load();
        const SipSettings want = shopLine();
        QCOMPARE(read.enabled, want.enabled);
        QCOMPARE(read.registrar, want.registrar);
        QCOMPARE(read.port, want.port);
        QCOMPARE(read.account, want.account);
        QCOMPARE(read.authName, want.authName);
        QCOMPARE(read.password, want.password);
        QCOMPARE(read.transport, want.transport);
        QCOMPARE(read.prefixRules, want.prefixRules);
        QCOMPARE(read.extensions, want.extensions);
        QCOMPARE(read.registerSeconds, want.registerSeconds);
        QCOMPARE(read.caFile, want.caFile);
        // No part of the password may appear in the ini.
        QVERIFY(!fileBytes(iniPath()).contains("pass"));
        struct stat st {};
        QCOMPARE(stat(QFile::encodeName(SipPasswordPath()).constData(), &st), 0);
        // 0600: only the owner may read or write the password file. The Korvane directory under
        // the data home must grant nothing to group or others.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(stat(QFile::encodeName(data_.filePath(QStringLiteral("Korvane"))).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0077), 0);
    }

    // user and domain split the account at @, and without @ the domain is the registrar.
    // digestName is authName, or user when authName is empty.
    void accountAndDomain() {
        SipSettings s = shopLine();
        QCOMPARE(s.user(), QStringLiteral("8001"));
        QCOMPARE(s.domain(), QStringLiteral("pbx.shop.lan"));
        QCOMPARE(s.digestName(), QStringLiteral("8001-auth"));
        s.account = QStringLiteral("shop@voip.example.com");
        s.authName.clear();
        QCOMPARE(s.user(), QStringLiteral("shop"));
        QCOMPARE(s.domain(), QStringLiteral("voip.example.com"));
        QCOMPARE(s.digestName(), QStringLiteral("shop"));
    }

    void refusedSettingsStoreNothing_data() {
        // fault picks the one field of shopLine that is made invalid; message is the exact text
        // save must return for it.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no registrar") << 0 << "请输入注册服务器地址";
        QTest::newRow("no account") << 1 << "请输入SIP账号";
        QTest::newRow("port 0") << 2 << "端口号必须是1到65535之间的整数";
        QTest::newRow("port 70000") << 3 << "端口号必须是1到65535之间的整数";
        QTest::newRow("space in the address") << 4 << "服务器地址和账号中不能有空格";
        QTest::newRow("bad rule") << 5 << "号码前缀规则“9”格式不对，应为“前缀=替换;”";
        QTest::newRow("bad range") << 6 << "分机号范围“899-800”格式不对，应为“800-899”";
        QTest::newRow("registration of 5 s") << 7 << "注册有效期必须是10到3600秒之间的整数";
        QTest::newRow("no such certificate") << 8 << "无法读取服务器证书文件/nonexistent/pbx.pem";
    }
    void refusedSettingsStoreNothing() {
        QFETCH(int, fault);
        QFETCH(QString, message);
        SipSettings s = shopLine();
        switch (fault) {
            case 0:
                // Blank spaces count the same as no registrar at all.
                s.registrar = QStringLiteral("  ");
                break;
            case 1:
                s.account.clear();
                break;
            case 2:
                s.port = 0;
                break;
            case 3:
                s.port = 70000;
                break;
            case 4:
                s.registrar = QStringLiteral("pbx shop");
                break;
            case 5:
                s.prefixRules = QStringLiteral("9");
                break;
            case 6:
                s.extensions = QStringLiteral("899-800");
                break;
            case 7:
                s.registerSeconds = 5;
                break;
            default:
                s.caFile = QStringLiteral("/nonexistent/pbx.pem");
                break;
        }
        // A refused save must leave the ini unchanged byte for byte and create no password file.
        const QByteArray before = fileBytes(iniPath());
        QString error;
        QVERIFY(!s.save(&error));
        QCOMPARE(error, message);
        QCOMPARE(fileBytes(iniPath()), before);
        QVERIFY(!QFile::exists(SipPasswordPath()));
    }

    void withoutKorvaneIniNothingIsStoredAndTheOperatorIsTold() {
        QVERIFY(QFile::remove(iniPath()));
        QString error;
        QVERIFY(!shopLine().save(&error));
        // With no ini, save refuses and Load gives a line that is not enabled.
        QCOMPARE(error, KorvaneIniMissingText());
        QVERIFY(!QFile::exists(SipPasswordPath()));
        QCOMPARE(SipSettings::Load().enabled, false);
    }
};

QTEST_GUILESS_MAIN(TestSipSettings)
#include "tst_sipsettings.moc"
