/*
 * Turns a SIP line state and its reason into the status bar's sentence; a registered line needs no
 * reason, and any state not listed gives an empty string.
 */
#include "callerid/sip/sipstatus.h"

QString SipLineStatusText(SipLine::State state, const QString& reason) {
    switch (state) {
        case SipLine::State::Registered:
            return QStringLiteral("SIP线路已注册");
        case SipLine::State::Refused:
            return QStringLiteral("SIP线路注册被拒绝：") + reason;
        case SipLine::State::NoAnswer:
            return QStringLiteral("SIP线路无法注册：") + reason;
        default:
            return {};
    }
}
