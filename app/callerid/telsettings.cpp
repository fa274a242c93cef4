/*
 * Builds a port's TelCode key and reads the shop's own number stored under it; the SIP line takes
 * its account from the SIP settings instead.
 */
#include "callerid/telsettings.h"

#include "callerid/sip/sipsettings.h"
#include "config/korvanesettings.h"

namespace {
constexpr int FirstUsbPort = 64;
}

QString TelCodeKey(int port) {
    // For example, port 5 gives "Com5" and port 65 gives "Usb65".
    return (port < FirstUsbPort ? QStringLiteral("Com") : QStringLiteral("Usb")) + QString::number(port);
}

QString ReadTelCode(int port) {
    if (port == SipLinePort)
        return SipSettings::Load().user();
    return KorvaneIniFile().readString(TelIni::TelCode, TelCodeKey(port));
}
