#pragma once

#include "sales/detail/orderdetailbase.h"

// "进货明细": one purchase from a supplier, the twin of the order detail window.
class TBuyDetailForm : public TOrderDetailBase {
    Q_OBJECT
public:
    explicit TBuyDetailForm(QWidget* parent = nullptr);
};

// A new purchase, from the supplier when the number is not blank; true when it was saved.
bool ShowNewPurchase(const QString& custId, QWidget* parent = nullptr);
// A stored purchase; changeable only for an operator with the right to change orders.
bool ShowPurchaseForChange(qlonglong orderId, QWidget* parent = nullptr);
