/*
 * Opens the configured caller-ID ports and turns each number the library reports into a WM_NEWCALL
 * for the main window. OpenTelPorts starts the SIP line, then opens the listed serial ports, the
 * listed USB ports and the USB-to-serial mappings from Korvane.ini, in that order. Each port that
 * opens is added to TelPorts and gets OnTelNumber as the library's call-back. That call-back is a
 * plain function, so the file-level manager pointer routes it to the live instance, which matches
 * the port against TelPorts and fetches the number. SIP line calls skip that lookup and go
 * straight to announceCall with SipLinePort.
 */
#include "callerid/teldevicemanager.h"

#include <QPlainTextEdit>

#include "appstate.h"
#include "callerid/sip/sipline.h"
#include "callerid/sip/sipstatus.h"
#include "callerid/telephonelibraries.h"
#include "callerid/telportlist.h"
#include "callerid/telsettings.h"
#include "config/korvanesettings.h"
#include "messages.h"
#include "ui/messageservice.h"

namespace {

constexpr int32_t OpenMode = 2;
constexpr int32_t UsbToComPortByte = 0xC0;
constexpr int32_t SerialSettingsRequest = 15;

// The instance the static call-back reaches. Each constructor sets it, and a destructor clears it
// only while it still points at that same instance.
TTelDeviceManager* manager = nullptr;

// "打开串口设备失败：CommPort中缺少第3至50项"
QString MissingPortItemsText(const QString& failurePrefix, const QString& portKey, int first, int last) {
    // For example, first 3 and last 50 give "3至50", while first 7 and last 7 give just "7".
    const QString items = first == last
                              ? QString::number(first)
                              : QString::number(first) + QStringLiteral("至") + QString::number(last);
    return failurePrefix + QStringLiteral("设备失败：") + portKey + QStringLiteral("中缺少第") + items +
           QStringLiteral("项");
}

}  // namespace

int32_t SerialPortConfigValue(int32_t comPort) {
    // The number goes in the low byte and its complement in the byte above: comPort 3 gives (~3 &
    // 0xFF) = 252, then 252 * 256 = 64512, plus 3 = 64515, which is 0xFC03.
    return comPort + ((~comPort) & 0xFF) * 256;
}

TTelDeviceManager::TTelDeviceManager(QObject* mainWindow, QPlainTextEdit* memo, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow), memo_(memo), sipLine_(new SipLine(this)) {
    manager = this;
    // SIP callers do not pass through TelPorts or takeNumber; they are announced directly under
    // the SIP line's port.
    connect(sipLine_, &SipLine::incomingCall, this,
            [this](const QString& number) { announceCall(SipLinePort, number); });
    connect(sipLine_, &SipLine::stateChanged, this, [this](SipLine::State state, const QString& reason) {
        const QString text = SipLineStatusText(state, reason);
        // A state whose text comes back empty raises no status signal.
        if (!text.isEmpty())
            emit sipLineStatus(text);
    });
}

TTelDeviceManager::~TTelDeviceManager() {
    if (manager == this)
        manager = nullptr;
}

void TTelDeviceManager::OpenTelPorts() {
    // The SIP line starts before the library and ini checks, so it runs even when no box port can
    // be opened.
    sipLine_->start(SipSettings::Load());
    // Without the libraries there is nothing to open; the program itself never starts without them.
    if (!TelLibs().bound() || !KorvaneIniFile().exists())
        return;
    openListedPorts(TelIni::CommCount, TelIni::CommPort, QStringLiteral("打开串口"));
    openListedPorts(TelIni::UsbCount, TelIni::UsbPort, QStringLiteral("打开USB口"));
    openUsbToComPorts();
}

// An item that is not a whole number is reported like a port that does not open, and the rest are
// still tried. Items the count promises but the list lacks are named in one message, however many.
void TTelDeviceManager::openListedPorts(const QString& countKey, const QString& portKey,
                                        const QString& failurePrefix) {
    const IniFile ini = KorvaneIniFile();
    const int count = ini.readInteger(TelIni::TelDevice, countKey, 0);
    QString ports = ini.readString(TelIni::TelDevice, portKey);
    int taken = 0;
    // taken counts every item consumed, failed ones included; the loop ends at count or when the
    // rest of the list is blank. Example: count 5 and "1;2;" consume "1" and "2", leave "", so
    // taken is 2.
    for (; taken < count && !ports.trimmed().isEmpty(); ++taken) {
        const QString item = TakePortItem(ports);
        bool whole = false;
        const int port = item.trimmed().toInt(&whole);
        // Short-circuit: Begin_Tel is never called for an item that is not a whole number. A port
        // that opens is registered with the item text as written, untrimmed.
        if (whole && TelLibs().Begin_Tel(port, OpenMode) == 1)
            registerPort(item);
        else
            ShowInfo(failurePrefix + item + QStringLiteral("设备失败"));
    }
    if (taken < count)
        ShowInfo(MissingPortItemsText(failurePrefix, portKey, taken + 1, count));
}

void TTelDeviceManager::openUsbToComPorts() {
    for (const IniEntry& entry : KorvaneIniFile().entries(TelIni::UsbToCom)) {
        // "0" or nothing: the device is not mapped.
        if (entry.value.isEmpty() || entry.value == QLatin1String("0"))
            continue;
        bool wholeKey = false;
        bool wholeValue = false;
        const int port = entry.key.trimmed().toInt(&wholeKey);
        const int comPort = entry.value.toInt(&wholeValue);
        // A key or value that is not a whole number, or a port that does not open, is reported by
        // its raw key and skipped.
        if (!wholeKey || !wholeValue || TelLibs().Begin_Tel(port, OpenMode) != 1) {
            ShowInfo(QStringLiteral("打开USB口") + entry.key + QStringLiteral("设备失败"));
            continue;
        }
        // The serial setting is sent only after the port has opened.
        TelLibs().SetConfig_USB(UsbToComPortByte, SerialSettingsRequest, SerialPortConfigValue(comPort));
        registerPort(entry.key);
    }
}

void TTelDeviceManager::registerPort(const QString& item) {
    // The call-back is installed again for each port registered, always the same function.
    TelLibs().Setup_Tel(&TTelDeviceManager::OnTelNumber, 0);
    TelPorts.append(item);
}

void TTelDeviceManager::OnTelNumber(int32_t port) {
    if (manager)
        manager->takeNumber(port);
}

// Port 0 (the library's note that its boxes changed) and unregistered ports match no entry; their
// numbers stay waiting in the library.
void TTelDeviceManager::takeNumber(int32_t port) {
    // Items are matched by their trimmed integer value. A port listed twice fetches a number once
    // for each of its items.
    for (const QString& item : TelPorts) {
        if (item.trimmed().toInt() != port)
            continue;
        const char* text = TelLibs().GetNumber_Tel(port);
        // A null pointer from the library becomes an empty number, which is skipped.
        const QString number = text ? QString::fromLocal8Bit(text) : QString();
        if (number.isEmpty())
            continue;
        announceCall(port, number);
    }
}

void TTelDeviceManager::announceCall(int port, const QString& number) {
    if (App().diagnosticsOn() && memo_)
        memo_->appendPlainText(QStringLiteral("来电号码: ") + number);
    // The port travels as the message's number argument and the caller's number as its text.
    postMessageText(mainWindow_, WM_NEWCALL, port, number);
}
