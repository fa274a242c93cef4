/*
 * Reads and writes the SIP line's settings: the values in the SipLine section of Korvane.ini and
 * the password in a separate owner-only file. Load fills in defaults for anything absent. problem
 * checks the values in a fixed order and returns the first complaint in the operator's words. save
 * writes nothing while problem reports one; otherwise it writes the password first and then the
 * ini keys. habits and readHabits turn the prefix rule and extension texts into NumberHabits.
 */
#include "callerid/sip/sipsettings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "config/appdir.h"
#include "config/korvanesettings.h"
#include "privatefiles.h"

namespace {

bool readPassword(QString* password) {
    QFile file(SipPasswordPath());
    // A missing or unreadable file leaves the password as it was, empty in a fresh SipSettings.
    // Load ignores the result.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *password = QString::fromUtf8(file.readAll());
    return true;
}

bool writePassword(const QString& password, QString* error) {
    const QString path = SipPasswordPath();
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is restricted to its owner before the file goes into it. A failure to create or
    // restrict the folder stops the save.
    if (!QDir().mkpath(folder) || !privatefiles::MakeOwnerOnly(folder)) {
        *error = QStringLiteral("无法创建文件夹%1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the old password in place.
    QSaveFile file(path);
    // The new file is the user's alone before the password is in it.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(password.toUtf8()) < 0 || !file.commit()) {
        *error =
            QStringLiteral("无法保存密码文件%1：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool isWholePort(int port) {
    return port >= 1 && port <= 65535;
}

}  // namespace

QString SipTransportName(SipTransport transport) {
    switch (transport) {
        case SipTransport::Tcp:
            return QStringLiteral("TCP");
        case SipTransport::Tls:
            return QStringLiteral("TLS");
        // Udp, and any other value, is named UDP.
        default:
            return QStringLiteral("UDP");
    }
}

SipTransport SipTransportFromName(const QString& name) {
    const QString upper = name.trimmed().toUpper();
    if (upper == QLatin1String("TCP"))
        return SipTransport::Tcp;
    if (upper == QLatin1String("TLS"))
        return SipTransport::Tls;
    return SipTransport::Udp;
}

QString SipPasswordPath() {
    return QDir(UserDataFolder()).filePath(SipIni::PasswordFileName);
}

SipSettings SipSettings::Load() {
    SipSettings settings;
    const IniFile ini = KorvaneIniFile();
    // Without Korvane.ini every field keeps its default, and the password file is not read either.
    if (!ini.exists())
        return settings;
    settings.enabled = ini.readBool(SipIni::Section, SipIni::Enabled, false);
    settings.registrar = ini.readString(SipIni::Section, SipIni::Registrar).trimmed();
    settings.transport = SipTransportFromName(ini.readString(SipIni::Section, SipIni::Transport));
    // The port's default depends on the transport read just above: 5061 for TLS and 5060
    // otherwise. The transport must therefore be read first.
    settings.port = ini.readInteger(SipIni::Section, SipIni::Port,
                                    settings.transport == SipTransport::Tls ? DefaultTlsPort : DefaultPort);
    settings.account = ini.readString(SipIni::Section, SipIni::Account).trimmed();
    settings.authName = ini.readString(SipIni::Section, SipIni::AuthName).trimmed();
    settings.prefixRules = ini.readString(SipIni::Section, SipIni::PrefixRules);
    settings.extensions = ini.readString(SipIni::Section, SipIni::Extensions);
    settings.registerSeconds =
        ini.readInteger(SipIni::Section, SipIni::RegisterSeconds, DefaultRegisterSeconds);
    settings.caFile = ini.readString(SipIni::Section, SipIni::CaFile).trimmed();
    readPassword(&settings.password);
    return settings;
}

QString SipSettings::problem() const {
    // A registrar and an account are required only when the line is enabled. The port, expiry, CA
    // file and number habits are checked even for a disabled line, so saving a disabled line can
    // still fail.
    if (enabled && registrar.trimmed().isEmpty())
        return QStringLiteral("请输入注册服务器地址");
    if (enabled && user().isEmpty())
        return QStringLiteral("请输入SIP账号");
    if (!isWholePort(port))
        return QStringLiteral("端口号必须是1到65535之间的整数");
    if (registerSeconds < MinRegisterSeconds || registerSeconds > MaxRegisterSeconds)
        return QStringLiteral("注册有效期必须是%1到%2秒之间的整数")
            .arg(MinRegisterSeconds)
            .arg(MaxRegisterSeconds);
    // The CA path is trimmed before the check, the same way save and the TLS setup use it.
    if (!caFile.trimmed().isEmpty() && !QFileInfo(caFile.trimmed()).isReadable())
        return QStringLiteral("无法读取服务器证书文件%1").arg(QDir::toNativeSeparators(caFile.trimmed()));
    if (registrar.contains(QLatin1Char(' ')) || account.contains(QLatin1Char(' ')))
        return QStringLiteral("服务器地址和账号中不能有空格");
    NumberHabits habits;
    QString why;
    // The habits parsed here are thrown away. Only the reason matters, and it stays empty when
    // both texts parse.
    readHabits(&habits, &why);
    return why;
}

bool SipSettings::save(QString* error) const {
    const QString why = problem();
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    IniFile ini = KorvaneIniFile();
    if (!ini.exists()) {
        *error = KorvaneIniMissingText();
        return false;
    }
    // The password is written first, so when it cannot be written no ini key changes.
    if (!writePassword(password, error))
        return false;
    // The && chain stops at the first write that fails, leaving the later keys untouched.
    // errorString then gives the reason.
    const bool written = ini.writeBool(SipIni::Section, SipIni::Enabled, enabled) &&
                         ini.writeString(SipIni::Section, SipIni::Registrar, registrar.trimmed()) &&
                         ini.writeInteger(SipIni::Section, SipIni::Port, port) &&
                         ini.writeString(SipIni::Section, SipIni::Account, account.trimmed()) &&
                         ini.writeString(SipIni::Section, SipIni::AuthName, authName.trimmed()) &&
                         ini.writeString(SipIni::Section, SipIni::Transport, SipTransportName(transport)) &&
                         ini.writeString(SipIni::Section, SipIni::PrefixRules, prefixRules.trimmed()) &&
                         ini.writeString(SipIni::Section, SipIni::Extensions, extensions.trimmed()) &&
                         ini.writeInteger(SipIni::Section, SipIni::RegisterSeconds, registerSeconds) &&
                         ini.writeString(SipIni::Section, SipIni::CaFile, caFile.trimmed());
    if (!written)
        *error = ini.errorString();
    return written;
}

NumberHabits SipSettings::habits() const {
    NumberHabits habits;
    QString why;
    // A bad rule or range text yields no habits at all, not a partial set.
    return readHabits(&habits, &why) ? habits : NumberHabits();
}

bool SipSettings::readHabits(NumberHabits* habits, QString* why) const {
    QString bad;
    // Rules are checked before extensions, and only the first bad piece is reported.
    if (!NumberHabits::parseRules(prefixRules, &habits->rules, &bad)) {
        *why = QStringLiteral("号码前缀规则“%1”格式不对，应为“前缀=替换;”").arg(bad);
        return false;
    }
    if (!NumberHabits::parseExtensions(extensions, &habits->extensions, &bad)) {
        *why = QStringLiteral("分机号范围“%1”格式不对，应为“800-899”").arg(bad);
        return false;
    }
    return true;
}

QString SipSettings::user() const {
    const QString trimmed = account.trimmed();
    // Example: the account 1001@shop gives the user 1001 and the domain shop. A plain 1001 gives
    // the trimmed registrar as the domain.
    const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
    return at < 0 ? trimmed : trimmed.left(at);
}

QString SipSettings::domain() const {
    const QString trimmed = account.trimmed();
    const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
    return at < 0 ? registrar.trimmed() : trimmed.mid(at + 1);
}
