/*
 * Receives WM_LOGON as a child of the main window and runs the logon dialog over it. It returns 1
 * for WM_LOGON and 0 otherwise.
 */
#include "ui/logon/logoncarrier.h"

#include <QWidget>

#include "ui/logon/tlogonform.h"

TLogonCarrier::TLogonCarrier(QWidget* mainForm) : QObject(mainForm), mainForm_(mainForm) {
    setObjectName(QStringLiteral("LogonCarrier"));
}

qintptr TLogonCarrier::receiveMessage(int msg, qintptr, qintptr) {
    if (msg != WM_LOGON)
        return 0;
    HandleLogonMsg();
    return 1;
}

void TLogonCarrier::HandleLogonMsg() {
    // Only a cancelled logon emits logonCancelled.
    if (!RunLogon(mainForm_, mainForm_))
        emit logonCancelled();
}
