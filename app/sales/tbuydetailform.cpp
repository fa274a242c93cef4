/*
 * Supplies the purchase variant of TOrderDetailBase and two entry points. Each builds the form on
 * the stack, prepares it through a lambda and runs it with RunDetailWindow.
 */
#include "sales/tbuydetailform.h"

#include "appstate.h"

TBuyDetailForm::TBuyDetailForm(QWidget* parent) : TOrderDetailBase(Kind::Purchase, parent) {
    setObjectName(QStringLiteral("BuyDetailForm"));
}

bool ShowNewPurchase(const QString& custId, QWidget* parent) {
    TBuyDetailForm form(parent);
    return RunDetailWindow(form, [&] { form.PrepareNew(custId); });
}

bool ShowPurchaseForChange(qlonglong orderId, QWidget* parent) {
    TBuyDetailForm form(parent);
    return RunDetailWindow(form, [&] { form.PrepareMod(orderId, App().CanModifyOrder); });
}
