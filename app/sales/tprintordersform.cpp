/*
 * An empty top-level window titled for printing orders, holding no controls.
 */
#include "sales/tprintordersform.h"

TPrintOrdersForm::TPrintOrdersForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PrintOrdersForm"));
    setWindowTitle(QStringLiteral("打印订单信息"));
}
