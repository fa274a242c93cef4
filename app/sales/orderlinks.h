#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

// Windows of other modules that the order tab opens. Each module registers itself here
// when it is built; until then the order tab tells the operator that the window is not there yet.
struct OrderLinks {
    // The order detail window and the purchase window on a stored order.
    std::function<void(QWidget* parent, qlonglong orderId, bool canModifyOrder)> openOrder;
    std::function<void(QWidget* parent, qlonglong orderId, bool canModifyOrder)> openPurchase;
    // The same windows for a new order of a customer, or a new purchase from a supplier.
    std::function<void(QWidget* parent, const QString& custId)> newOrder;
    std::function<void(QWidget* parent, const QString& custId)> newPurchase;
    // The customer query in picking mode: the chosen customer number, empty when none was chosen.
    std::function<QString(QWidget* parent)> pickCustomer;
};

OrderLinks& OrderTabLinks();
