#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class QPlainTextEdit;
class SipLine;

// The main window's telephone side: registers the configured ports with the caller-ID libraries once
// after logon and turns each number the HID library reports into a WM_NEWCALL for the main window,
// carrying that number with the message.
class TTelDeviceManager : public QObject {
    Q_OBJECT
public:
    // mainWindow receives WM_NEWCALL; memo takes the call echo when diagnostics are on.
    TTelDeviceManager(QObject* mainWindow, QPlainTextEdit* memo, QObject* parent = nullptr);
    ~TTelDeviceManager() override;

    // Port items as written in Korvane.ini, in registration order.
    QStringList TelPorts;

    // Opens the boxes' ports, and starts the SIP line when Korvane.ini switches it on.
    void OpenTelPorts();
    // The HID library's call-back; runs on the thread that loaded the library.
    static void OnTelNumber(int32_t port);

    // The SIP line, one more telephone source: its callers come as WM_NEWCALL from SipLinePort.
    SipLine* sipLine() const { return sipLine_; }

signals:
    // A change of the SIP line's registration, in the operator's words, for the status bar.
    void sipLineStatus(const QString& text);

private:
    void openListedPorts(const QString& countKey, const QString& portKey, const QString& failurePrefix);
    void openUsbToComPorts();
    void registerPort(const QString& item);
    void takeNumber(int32_t port);
    // The call echo when diagnostics are on, and the number to the main window: a box's and the SIP
    // line's alike.
    void announceCall(int port, const QString& number);

    QObject* mainWindow_;
    QPlainTextEdit* memo_;
    SipLine* sipLine_;
};

// The value SetConfig_USB takes for a serial-port number: the number in the low byte, its one's
// complement in the next.
int32_t SerialPortConfigValue(int32_t comPort);
