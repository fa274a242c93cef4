/*
 * Builds the order tab's openers once, on first use, and returns that same shared set each time,
 * so a replacement stored in it lasts for the rest of the process. The two change openers drop the
 * passed right, and the two new-order openers pass the customer number straight on.
 */
#include "sales/orderlinks.h"

#include "sales/tbuydetailform.h"
#include "sales/torderdetailform.h"

OrderTabOpeners& OrderTabLinks() {
    static OrderTabOpeners links = [] {
        OrderTabOpeners built;
        // The detail windows read the operator's right to change orders themselves.
        built.openOrder = [](QWidget* parent, qlonglong orderId, bool) {
            ShowOrderForChange(orderId, parent);
        };
        built.openPurchase = [](QWidget* parent, qlonglong orderId, bool) {
            ShowPurchaseForChange(orderId, parent);
        };
        built.newOrder = [](QWidget* parent, const QString& custId) { ShowNewOrder(custId, parent); };
        built.newPurchase = [](QWidget* parent, const QString& custId) { ShowNewPurchase(custId, parent); };
        return built;
    }();
    return links;
}
