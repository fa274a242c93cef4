#include "callerid/telsettings.h"

#include "config/korvanesettings.h"

namespace {
constexpr int FirstUsbPort = 64;
}

QString TelCodeKey(int port) {
    return (port < FirstUsbPort ? QStringLiteral("Com") : QStringLiteral("Usb")) + QString::number(port);
}

QString ReadTelCode(int port) {
    return KorvaneIniFile().readString(TelIni::TelCode, TelCodeKey(port));
}
