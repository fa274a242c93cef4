#pragma once

#include <QString>
#include <functional>

class QWidget;

// Windows of other subsystems that the order and purchase windows open: the customer query by
// default. Tests put their own in place; an empty one makes the button say the window is not there.
struct OrderLinks {
    // The customer query in picking mode: "1" customers, "2" suppliers. Answers the chosen number,
    // empty when the operator picked none.
    std::function<QString(QWidget* parent, const QString& pickMode)> pickCustomer;
};

OrderLinks& OrderWindowLinks();

// Runs the registered picker, or tells the operator that the customer query is not installed.
QString PickCustomer(QWidget* parent, const QString& pickMode);
