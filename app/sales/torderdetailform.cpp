/*
 * Supplies the order variant of TOrderDetailBase and two entry points. Each builds the form on the
 * stack, prepares it as new or for change, and runs it with RunDetailWindow.
 */
#include "sales/torderdetailform.h"

#include "appstate.h"

TOrderDetailForm::TOrderDetailForm(QWidget* parent) : TOrderDetailBase(Kind::Order, parent) {
    setObjectName(QStringLiteral("OrderDetailForm"));
}

bool ShowNewOrder(const QString& custId, QWidget* parent) {
    TOrderDetailForm form(parent);
    return RunDetailWindow(form, [&] { form.PrepareNew(custId); });
}

bool ShowOrderForChange(qlonglong orderId, QWidget* parent) {
    TOrderDetailForm form(parent);
    return RunDetailWindow(form, [&] { form.PrepareMod(orderId, App().CanModifyOrder); });
}
