#pragma once

#include <QString>
#include <functional>

class QWidget;

// Windows of other subsystems that the order and purchase windows open. Each registers its opener
// here when it is built; until then the button tells the operator the window is not there yet.
struct OrderLinks {
    // The customer query in picking mode: "1" customers, "2" suppliers. Answers the chosen number,
    // empty when the operator picked none.
    std::function<QString(QWidget* parent, const QString& pickMode)> pickCustomer;
    // The customer record, for viewing.
    std::function<void(QWidget* parent, const QString& custId)> showCustomer;
    // The customer tab's current row: its kind ("S", "C", or empty without a row) and number.
    std::function<QString()> currentCustomerKind;
    std::function<QString()> currentCustomerID;
};

OrderLinks& OrderWindowLinks();

// Run the registered opener, or tell the operator that the window is not installed.
QString PickCustomer(QWidget* parent, const QString& pickMode);
void ShowCustomerRecord(QWidget* parent, const QString& custId);
QString CurrentCustomerKind();
QString CurrentCustomerID();
