#pragma once

#include "sales/detail/orderdetailbase.h"

// "订单明细": one sale or delivery with all its fields.
class TOrderDetailForm : public TOrderDetailBase {
    Q_OBJECT
public:
    explicit TOrderDetailForm(QWidget* parent = nullptr);
};

// A new order, with the customer when the number is not blank; true when it was saved.
bool ShowNewOrder(const QString& custId, QWidget* parent = nullptr);
// A stored order; changeable only for an operator with the right to change orders.
bool ShowOrderForChange(qlonglong orderId, QWidget* parent = nullptr);
