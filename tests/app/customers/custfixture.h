#pragma once

#include <QString>
#include <QStringList>

#include "messages.h"
#include "sales/torderform.h"

class TestDatabase;

// Customers of the tests: numbers C001, C002, s-01 (a supplier whose type code has blanks around it),
// K'9 and D100 (owes money), with price lines for C001 and a deposit for C002.
void AddCustomers(TestDatabase& db);

// An order tab that records the customer numbers it is asked to list, and lists nothing itself, so that
// the statement log holds the customer tab's statements only.
class RecordingOrderTab : public TOrderForm {
public:
    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;
    QStringList listed;
};

// A main window stand-in that keeps the status texts it is sent.
class RecordingMainWindow : public QWidget, public MessageReceiver {
public:
    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;
    QStringList statusTexts;
};
