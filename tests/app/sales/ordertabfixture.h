#pragma once

#include <QStringList>
#include <QWidget>

#include "callerid/tcallform.h"
#include "customers/tcustform.h"
#include "messages.h"
#include "postingfixture.h"
#include "sales/torderform.h"

// The customer tab, recording the customers it is told to refresh. It answers WM_REFRESHCUSTS by
// selecting the customer, which has the order tab list the customer's orders.
class RecordingCustTab : public TCustForm {
public:
    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;
    QStringList refreshed;
};

// The call tab, recording the calls it is told were ordered.
class RecordingCallTab : public TCallForm {
public:
    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;
    QStringList ordered;
};

// Stands in for the main window: keeps the last status text.
class StatusWindow : public QWidget, public MessageReceiver {
public:
    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;
    QString status;
};

// The posting fixture's shop with the order tab prepared inside a status window, the customer tab and
// the call tab's stand-in registered, and three stored orders: C01 water on 12-01 (paid) and tickets on 12-10
// (unpaid), S01 water on 12-05 (unpaid).
class OrderTabFixture : public PostingFixture {
public:
    OrderTabFixture();
    ~OrderTabFixture();

    StatusWindow window;
    TOrderForm* form;
    RecordingCustTab custTab;
    RecordingCallTab callTab;

    // The values of one stored order, in column order, "|" between them.
    QString orderRow(const QString& where);
};
