#pragma once

#include <QString>

#include "callerid/sip/callernumber.h"

// The SIP line: section SipLine of Korvane.ini, and its password in the user's own data folder, in a file
// only that user may read.
namespace SipIni {
inline const QString Section = QStringLiteral("SipLine");
inline const QString Enabled = QStringLiteral("Enabled");
inline const QString Registrar = QStringLiteral("Registrar");
inline const QString Port = QStringLiteral("Port");
inline const QString Account = QStringLiteral("Account");
inline const QString AuthName = QStringLiteral("AuthName");
inline const QString Transport = QStringLiteral("Transport");
inline const QString PrefixRules = QStringLiteral("PrefixRules");
inline const QString Extensions = QStringLiteral("Extensions");
inline const QString RegisterSeconds = QStringLiteral("RegisterSeconds");
inline const QString CaFile = QStringLiteral("CaFile");
inline const QString PasswordFileName = QStringLiteral("sipline.password");
}  // namespace SipIni

enum class SipTransport { Udp, Tcp, Tls };

struct SipSettings {
    static constexpr int DefaultPort = 5060;
    static constexpr int DefaultTlsPort = 5061;
    // How long a registration lasts; it is renewed before it runs out. Short enough that a registrar that
    // restarted and forgot the line learns it again within minutes.
    static constexpr int DefaultRegisterSeconds = 300;
    static constexpr int MinRegisterSeconds = 10;
    static constexpr int MaxRegisterSeconds = 3600;

    bool enabled = false;
    QString registrar;  // the PBX's or provider's registrar or outbound proxy, a name or an address
    int port = DefaultPort;
    QString account;   // the shop's account: user, or user@domain when the domain is not the registrar
    QString authName;  // the name the digest is computed with; the account's user when empty
    QString password;
    SipTransport transport = SipTransport::Udp;
    QString prefixRules;
    QString extensions;
    int registerSeconds = DefaultRegisterSeconds;
    // Over TLS the server's certificate must be signed by an authority the system trusts, or by the one in
    // this PEM file (a PBX's own).
    QString caFile;

    // What is stored; the defaults for what is not (and for everything when Korvane.ini is missing).
    static SipSettings Load();
    // Checks the settings and stores them; false with the reason, and nothing stored, when a value cannot
    // be used or a file cannot be written.
    bool save(QString* error) const;
    // The first value that cannot be used, in the operator's words; empty when all can.
    QString problem() const;
    // The PBX's habits the rules and extensions describe (empty when they cannot be read).
    NumberHabits habits() const;

    // The account's user and domain (the registrar when the account names none).
    QString user() const;
    QString domain() const;
    QString digestName() const { return authName.trimmed().isEmpty() ? user() : authName.trimmed(); }

private:
    // The rules and extensions read; false with the reason, in the operator's words, when they cannot be.
    bool readHabits(NumberHabits* habits, QString* why) const;
};

QString SipTransportName(SipTransport transport);
// "UDP", "TCP", "TLS" in any case; UDP for anything else.
SipTransport SipTransportFromName(const QString& name);
// The password file, in the user's own data folder.
QString SipPasswordPath();
