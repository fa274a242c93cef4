// The order tab's quick entry: an order taken from a call, checked, posted and announced.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "appstate.h"
#include "callerid/callordered.h"
#include "callerid/tcallform.h"
#include "config/dictionaries.h"
#include "customers/tcustform.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "mainform/tabwindows.h"
#include "sales/orderlist.h"
#include "sales/posting/customerresolution.h"
#include "sales/posting/orderposting.h"
#include "sales/torderform.h"
#include "ui/grid/busyscope.h"
#include "ui/messageservice.h"

// Locking disables the phone, the code, the name, the contact, the address and the lookup button
// together. FillFromCall locks them for a known customer, and a successful save unlocks them.
void TOrderForm::lockCustomerFields(bool locked) {
    for (QWidget* field : std::initializer_list<QWidget*>{EdtCustTel, EdtCustCode, EdtCustName,
                                                          EdtContactName, EdtCustAddress, sbCustRef})
        field->setEnabled(!locked);
}

// Only these four are blanked. The phone field is left as it is, so a caller's number survives
// when the customer is new.
void TOrderForm::clearCustomerFields() {
    for (QLineEdit* field : {EdtCustCode, EdtCustName, EdtContactName, EdtCustAddress})
        field->clear();
}

void TOrderForm::FillFromCall(const QDateTime& callTime, const QString& callerTel, const QString& custId) {
    DTOrderDate->setDateTime(callTime);
    EdtCustTel->setText(callerTel);
    EdtCustCode->setText(custId);
    ceCount->setValue(1);
    BBtnSave->setEnabled(true);
    // A code that is blank or only spaces counts as an unknown customer. A known code runs the
    // code field's exit handler, as though the user had just left that field.
    const bool known = !custId.trimmed().isEmpty();
    if (known) {
        EdtCustCodeExit();
    } else {
        // A new customer: the caller's number stays, so that it becomes the customer's phone.
        clearCustomerFields();
    }
    // This runs after the fields are filled. A known customer's details end up read-only, and an
    // unknown caller's stay editable.
    lockCustomerFields(known);
}

// The four checks run in order and && stops at the first failure. Only one message is shown, and
// focus lands on that control.
bool TOrderForm::checkQuickEntry() {
    const auto require = [](bool filled, const QString& message, QWidget* control) {
        if (!filled) {
            ShowInfo(message);
            control->setFocus();
        }
        return filled;
    };
    // A typed name that is no dictionary entry counts as blank: it has no code to store.
    return require(!orderTypeCode().isEmpty(), QStringLiteral("请输入订单类型!"), cmbOrderType) &&
           require(!EdtCustCode->text().trimmed().isEmpty(), QStringLiteral("请输入客户编号!"),
                   EdtCustCode) &&
           require(!DictCodeOfName(DictParam::CustType, cmbCustType->currentText()).isEmpty(),
                   QStringLiteral("请选择客户类型!"), cmbCustType) &&
           require(!cmbProductName->currentText().trimmed().isEmpty(), QStringLiteral("请输入产品名称!"),
                   cmbProductName);
}

TOrderForm::QuickOrder TOrderForm::formOrder() const {
    QuickOrder order;
    OrderEntry& e = order.entry;
    e.OrderDate = DTOrderDate->dateTime();
    e.OrderType = orderTypeCode();
    // The position is one-based: the type's dictionary index plus one. For example, the first
    // listed type gives position 1. BBtnSaveClick derives the posting group from the same formula.
    e.OrderTypePosition = DictIndexOfCode(DictParam::OrderType, e.OrderType) + 1;
    e.CustID = EdtCustCode->text();
    e.CustName = EdtCustName->text();
    e.CustTel = EdtCustTel->text();
    e.CustAddr = EdtCustAddress->text();
    e.ContactName = EdtContactName->text();
    e.ProductName = cmbProductName->currentText();
    e.Quantity = ceCount->value();
    e.OnePrice = Money::fromDouble(ceOnePrice->value());
    e.TotalPrice = Money::fromDouble(ceTotalPrice->value());
    e.Memo = EdtMemo->text();
    // The order is recorded under the user who is currently logged in.
    e.AgentName = App().CurUserName;
    order.custTypeCode = DictCodeOfName(DictParam::CustType, cmbCustType->currentText());
    return order;
}

void TOrderForm::putEntry(const OrderEntry& e) {
    DTOrderDate->setDateTime(e.OrderDate);
    // The type is restored by its stored code and the product by its name, not by their list
    // positions.
    cmbOrderType->setCurrentIndex(DictIndexOfCode(DictParam::OrderType, e.OrderType));
    EdtCustTel->setText(e.CustTel);
    EdtCustCode->setText(e.CustID);
    EdtCustName->setText(e.CustName);
    EdtContactName->setText(e.ContactName);
    selectProduct(e.ProductName);
    ceOnePrice->setValue(e.OnePrice.toDouble());
    ceCount->setValue(int(e.Quantity));
    ceTotalPrice->setValue(e.TotalPrice.toDouble());
    EdtCustAddress->setText(e.CustAddr);
    EdtMemo->setText(e.Memo);
}

void TOrderForm::notifyCustomerTab(const QString& custId) {
    // The trimmed customer id is wrapped so that it can travel as the message's lParam.
    const MessageText number(custId.trimmed());
    sendMessage(Tabs().CustForm, WM_REFRESHCUSTS, 0, number.param());
}

void TOrderForm::BBtnSaveClick() {
    if (!checkQuickEntry())
        return;
    // An order type in the NotPosted group is refused before anything is written, and focus goes
    // back to the type list.
    if (GroupOfPosition(DictIndexOfCode(DictParam::OrderType, orderTypeCode()) + 1) ==
        PostingGroup::NotPosted) {
        ShowInfo(NotBookedTypeMessage(cmbOrderType->currentText()));
        cmbOrderType->setFocus();
        return;
    }
    // The customer tab answers the messages of the save by listing the customer's orders here, which
    // rewrites the form; everything is posted and announced from this copy.
    const QuickOrder order = formOrder();
    QString failure;
    QString listFailure;
    {
        // The busy indicator covers posting, the call announcement and the reload. It ends before
        // any message box appears.
        BusyScope busy;
        failure = postQuickOrder(order);
        if (failure.isEmpty()) {
            // The call form is told which call, identified by phone number and order time,
            // produced this order.
            const MessageText call(CallOrderedText(order.entry.CustTel, order.entry.OrderDate));
            sendMessage(Tabs().CallForm, WM_CALLORDERED, 0, call.param());
            // A failed reload does not undo the order that was posted. Its text is kept and shown
            // as an error after the busy scope closes.
            try {
                loadOrders(CustomerOrdersSql(order.entry.CustID));
            } catch (const DatabaseError& e) {
                listFailure = e.text();
            }
        }
    }
    if (!failure.isEmpty()) {
        // The customer type first: changing it lists the products again.
        cmbCustType->setCurrentIndex(DictIndexOfCode(DictParam::CustType, order.custTypeCode));
        // The rest of the entry is restored from the copy, so the user can correct it and press
        // save again.
        putEntry(order.entry);
        ShowInfo(QStringLiteral("订单没有保存：") + failure);
        return;
    }
    if (!listFailure.isEmpty())
        ShowError(listFailure);
    // After a successful save the fields are unlocked and save is disabled. FillFromCall enables
    // it again.
    ShowOrderCount();
    lockCustomerFields(false);
    BBtnSave->setEnabled(false);
}

// The customer is resolved first, and the customer tab is notified if that changed anything. A
// database error at this stage returns its text, and no order is posted.
QString TOrderForm::postQuickOrder(const QuickOrder& order) {
    try {
        if (ResolveQuickOrderCustomer(order.entry) != CustomerChange::None)
            notifyCustomerTab(order.entry.CustID);
    } catch (const DatabaseError& e) {
        return e.text();
    }
    // The call is marked in the order's transaction: an order taken from it never stands with the call
    // still shown as waiting for one.
    const QString markCall =
        MarkCallOrderedSql(order.entry.CustTel.trimmed(), SqlDateTimeText(order.entry.OrderDate));
    // PostQuickOrder runs the callback inside its transaction. A false result returns the reason
    // reported by LastPostingFailure.
    if (!PostQuickOrder(order.entry, order.custTypeCode, [&] { DataModule().ExecSql(markCall); }))
        return LastPostingFailure();
    // The customer tab is notified once more after posting, whether or not the customer itself
    // changed.
    notifyCustomerTab(order.entry.CustID);
    return {};
}
