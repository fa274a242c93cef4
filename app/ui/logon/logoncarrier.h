#pragma once

#include <QObject>

#include "messages.h"

class QWidget;

// The hidden receiver of WM_LOGON: runs the modal logon dialog for the main window.
class TLogonCarrier : public QObject, public MessageReceiver {
    Q_OBJECT
public:
    explicit TLogonCarrier(QWidget* mainForm);

    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;
    void HandleLogonMsg();

signals:
    // The operator cancelled the logon: the program ends.
    void logonCancelled();

private:
    QWidget* mainForm_;
};
