#include "sales/detail/orderlinks.h"

#include "ui/messageservice.h"

OrderLinks& OrderWindowLinks() {
    static OrderLinks links;
    return links;
}

QString PickCustomer(QWidget* parent, const QString& pickMode) {
    if (!OrderWindowLinks().pickCustomer) {
        ShowInfo(QStringLiteral("客户查询窗口尚未安装!"));
        return QString();
    }
    return OrderWindowLinks().pickCustomer(parent, pickMode);
}
