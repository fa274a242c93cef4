#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QObject;

// The program's window messages. The numbers are fixed because windows address each other by number.
constexpr int WM_USER = 1024;
constexpr int WM_SETSTATUSTEXT = WM_USER + 4096;  // 0x1400 lParam: text for the middle status panel
constexpr int WM_NID = WM_USER + 4097;            // 0x1401 lParam: the tray icon's mouse message
constexpr int WM_LOGON = WM_USER + 4098;          // 0x1402 runs the logon dialog
constexpr int WM_LOGONOK = WM_USER + 4099;        // 0x1403 post-logon initialisation
constexpr int WM_REFRESHORDERS = WM_USER + 4100;  // 0x1404 lParam: customer number
constexpr int WM_REFRESHCUSTS = WM_USER + 4101;   // 0x1405 lParam: customer number or 0
constexpr int WM_NEWCALL = WM_USER + 4102;        // 0x1406 wParam: the telephone line
constexpr int WM_CALLORDERED = WM_USER + 4103;    // 0x1407 lParam: text naming the call
constexpr int WM_LOCATECUST = WM_USER + 4104;     // 0x1408 lParam: customer number

// Mouse messages a tray icon reports in WM_NID.
constexpr qintptr WM_LBUTTONUP = 0x0202;
constexpr qintptr WM_RBUTTONUP = 0x0205;

// A window that handles the program's messages.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // Returns the message's result; 0 when the message is not handled.
    virtual qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) = 0;
};

// Calls the target's handler at once and returns its result; 0 when the target is null or handles
// no messages.
qintptr sendMessage(QObject* target, int msg, qintptr wParam = 0, qintptr lParam = 0);
// Queues the message for the target's thread; dropped when the target is gone before delivery.
void postMessage(QObject* target, int msg, qintptr wParam = 0, qintptr lParam = 0);
// Queues the message with its own copy of the text, which the handler reads from lParam as a MessageText;
// each posted message keeps its text, however many are waiting.
void postMessageText(QObject* target, int msg, qintptr wParam, const QString& text);

// While a hold lives, posted messages wait instead of being handled: a long run on the user-interface
// thread that keeps its windows painted is not entered by a call or a refresh. They are handled in
// the order they came once the last hold ends.
class PostedMessageHold {
public:
    PostedMessageHold();
    ~PostedMessageHold();
    PostedMessageHold(const PostedMessageHold&) = delete;
    PostedMessageHold& operator=(const PostedMessageHold&) = delete;
};

// A zero-terminated text buffer owned by the sender for the duration of a send (UTF-8).
class MessageText {
public:
    explicit MessageText(const QString& text) : bytes_(text.toUtf8()) {}
    qintptr param() const { return reinterpret_cast<qintptr>(bytes_.constData()); }
    // The text a parameter points to; empty for 0.
    static QString read(qintptr param);

private:
    QByteArray bytes_;
};
