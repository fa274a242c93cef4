/*
 * Keeps one process-wide set of links to other windows, built on first use with the customer query
 * as the picker; PickCustomer runs the picker when one is set and otherwise tells the operator and
 * answers empty text.
 */
#include "sales/detail/orderlinks.h"

#include "queries/tcustsumform.h"
#include "ui/messageservice.h"

OrderLinks& OrderWindowLinks() {
    static OrderLinks links = [] {
        OrderLinks built;
        built.pickCustomer = [](QWidget* parent, const QString& pickMode) {
            return OpenCustomerQuery(parent, pickMode);
        };
        return built;
    }();
    return links;
}

QString PickCustomer(QWidget* parent, const QString& pickMode) {
    if (!OrderWindowLinks().pickCustomer) {
        ShowInfo(QStringLiteral("客户查询窗口尚未安装!"));
        return QString();
    }
    return OrderWindowLinks().pickCustomer(parent, pickMode);
}
