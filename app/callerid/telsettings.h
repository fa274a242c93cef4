#pragma once

#include <QString>

// The telephone sections of Korvane.ini.
namespace TelIni {
inline const QString TelDevice = QStringLiteral("TelDevice");
inline const QString TelCode = QStringLiteral("TelCode");
inline const QString UsbToCom = QStringLiteral("UsbToCom");

inline const QString CommCount = QStringLiteral("CommCount");
inline const QString CommPort = QStringLiteral("CommPort");
inline const QString UsbCount = QStringLiteral("UsbCount");
inline const QString UsbPort = QStringLiteral("UsbPort");
}  // namespace TelIni

// The port number the SIP line's calls carry: beside the boxes' (1 to 137), never one of theirs.
constexpr int SipLinePort = 200;

// The key of a port's own number: "Com" + port below 64, "Usb" + port from 64 on.
QString TelCodeKey(int port);
// The shop's own number on the port's line; empty when the key or Korvane.ini is missing. The SIP line's
// own number is its account.
QString ReadTelCode(int port);
