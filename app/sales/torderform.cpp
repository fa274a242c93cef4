#include "sales/torderform.h"

TOrderForm::TOrderForm(QWidget* parent) : TDataBaseForm(parent) {
    setObjectName(QStringLiteral("OrderForm"));
    setWindowTitle(QStringLiteral("订单信息"));
    InitGridInfo(QStringLiteral("订单信息"));
}
