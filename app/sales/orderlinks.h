#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

// The windows the order tab opens: the order detail and purchase windows by default. Tests put
// their own in place; an empty one makes the tab tell the operator that the window is not there.
struct OrderTabOpeners {
    // The order detail window and the purchase window on a stored order.
    std::function<void(QWidget* parent, qlonglong orderId, bool canModifyOrder)> openOrder;
    std::function<void(QWidget* parent, qlonglong orderId, bool canModifyOrder)> openPurchase;
    // The same windows for a new order of a customer, or a new purchase from a supplier.
    std::function<void(QWidget* parent, const QString& custId)> newOrder;
    std::function<void(QWidget* parent, const QString& custId)> newPurchase;
};

OrderTabOpeners& OrderTabLinks();
