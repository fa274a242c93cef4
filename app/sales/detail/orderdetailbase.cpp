/*
 * Runs the order and purchase entry dialog. PrepareNew or PrepareMod fills the controls while
 * loading_ is set, which makes the change handlers do nothing while values are placed, and then
 * runs chosen recalculations by hand. Once the operator edits, the handlers keep the price, total,
 * owed buckets and delivery commission in step. BBtnSaveClick checks the entry, gathers it into an
 * OrderEntry, creates or updates the customer, posts by mode and purchase flag, and on success
 * refreshes the customer and order tabs and accepts the dialog.
 */
#include "sales/detail/orderdetailbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QToolButton>
#include <optional>

#include "appstate.h"
#include "clock.h"
#include "config/dictionaries.h"
#include "customers/tcustdetailform.h"
#include "data/databaseerror.h"
#include "data/dataset.h"
#include "messages.h"
#include "sales/detail/orderlinks.h"
#include "sales/detail/orderlookups.h"
#include "sales/posting/customerresolution.h"
#include "sales/posting/orderposting.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/modalwindow.h"
#include "ui/messageservice.h"

namespace {

// Types whose orders are never lent against a deposit: the deposit modes are not offered.
bool OffersDepositModes(const QString& typeCode) {
    // The code is trimmed first, so a padded "3 " counts as "3". Codes 1, 3 and 5 answer false,
    // and every other code, blank included, answers true.
    const QString code = typeCode.trimmed();
    return code != QLatin1String("1") && code != QLatin1String("3") && code != QLatin1String("5");
}

// Selects the entry with that text; an editable list not holding it shows the text alone.
void SelectText(QComboBox* combo, const QString& text) {
    // An index of -1 clears the selection, so a non-editable list then shows nothing.
    const int index = ComboIndexOfText(combo, text);
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(text);
}

void SetMoney(QDoubleSpinBox* edit, Money value) {
    edit->setValue(value.toDouble());
}

Money MoneyOf(const QDoubleSpinBox* edit) {
    return Money::fromDouble(edit->value());
}

// Passed to ResolveOrderCustomer for purchases; other orders pass an empty type.
const QString SupplierType = QStringLiteral("11");

}  // namespace

// A database error while preparing is shown and the window never opens. Otherwise the result is
// true only when the dialog was accepted, which BBtnSaveClick does after a successful posting.
bool RunDetailWindow(TOrderDetailBase& form, const std::function<void()>& prepare) {
    try {
        prepare();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return false;
    }
    RunModal(form);
    return form.result() == QDialog::Accepted;
}

// These two objects receive the refresh messages that BBtnSaveClick sends after a save.
void TOrderDetailBase::SetMessageTargets(QObject* custTab, QObject* orderTab) {
    custTab_ = custTab;
    orderTab_ = orderTab;
}

void TOrderDetailBase::connectHandlers() {
    // The three combo handlers test loading_ here; the spin box and customer number handlers test
    // it in their own bodies.
    connect(cmbOrderType, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            cmbProductTypeChange();
    });
    connect(cmbProductName, &QComboBox::currentTextChanged, this, [this] {
        if (!loading_)
            cmbProductNameChange();
    });
    connect(cmbBackBucketType, &QComboBox::currentTextChanged, this, [this] {
        if (!loading_)
            computeOwedBuckets();
    });
    connect(ceOnePrice, &QDoubleSpinBox::valueChanged, this, &TOrderDetailBase::ceOnePriceChange);
    connect(ceCount, &QSpinBox::valueChanged, this, &TOrderDetailBase::ceCountChange);
    connect(ceBackBucketCount, &QSpinBox::valueChanged, this, &TOrderDetailBase::bucketCountChange);
    connect(ceRentBucketCount, &QSpinBox::valueChanged, this, &TOrderDetailBase::bucketCountChange);
    connect(EdtCustID, &QLineEdit::textChanged, this, &TOrderDetailBase::EdtCustIDChange);
    connect(sbCustRef, &QToolButton::clicked, this, &TOrderDetailBase::sbCustRefClick);
    connect(BBtnCustInfo, &QPushButton::clicked, this, &TOrderDetailBase::BBtnCustInfoClick);
    connect(BBtnClearUnPay, &QPushButton::clicked, this, &TOrderDetailBase::BBtnClearUnPayClick);
    connect(BBtnSave, &QPushButton::clicked, this, &TOrderDetailBase::BBtnSaveClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The employee names are appended rather than replacing the list, and each Prepare method calls
// this once.
void TOrderDetailBase::fillLists() {
    FillDictCombo(DictParam::OrderType, cmbOrderType);
    FillDictCombo(DictParam::SettleMode, cmbSettleMode);
    FillDictCombo(DictParam::SettleStatus, cmbSettleStatus);
    cmbSenderName->addItems(EmployeeNames());
}

void TOrderDetailBase::PrepareNew(const QString& custId) {
    Mode = NewMode;
    {
        // Filling the lists and setting the date while loading_ is set keeps the type and product
        // handlers from firing half way through.
        const QScopedValueRollback<bool> quiet(loading_, true);
        fillLists();
        DTOrderDate->setDateTime(Now());
    }
    cmbSettleMode->setCurrentIndex(cmbSettleMode->count() > 0 ? 0 : -1);
    cmbSettleStatus->setCurrentIndex(cmbSettleStatus->count() > 0 ? 0 : -1);
    cmbSenderName->setCurrentIndex(cmbSenderName->count() > 0 ? 0 : -1);
    // Filling the list selected the first type quietly: its change runs once now.
    cmbProductTypeChange();
    if (!custId.trimmed().isEmpty())
        fillCustomer(custId);
}

// When CustomerRow finds no one, the contact fields stay as they were, but CustomerProducts is
// still asked for a product.
void TOrderDetailBase::fillCustomer(const QString& custId) {
    // A number that is not yet a customer stays, so that saving creates him.
    EdtCustID->setText(custId.trimmed());
    const DataSet customer = CustomerRow(custId);
    if (!customer.isEmpty()) {
        EdtCustID->setText(customer.text(0, QStringLiteral("CustID")));
        EdtCustName->setText(customer.text(0, QStringLiteral("CustName")));
        EdtCustTel->setText(customer.text(0, QStringLiteral("ContactTel")));
        EdtCustAddress->setText(customer.text(0, QStringLiteral("CustAddr")));
        EdtContactName->setText(customer.text(0, QStringLiteral("ContactName")));
        const int mode =
            DictIndexOfCode(DictParam::SettleMode, customer.text(0, QStringLiteral("SettleMode")));
        // The dictionary position is used as a list index only when it falls inside the list,
        // since refillSettleModes may have removed the last two modes.
        if (mode >= 0 && mode < cmbSettleMode->count())
            cmbSettleMode->setCurrentIndex(mode);
    }
    const DataSet products = CustomerProducts(custId);
    if (products.isEmpty())
        return;
    const int type = DictIndexOfCode(DictParam::OrderType, products.text(0, QStringLiteral("ProductType")));
    // This change is not quiet, so it runs cmbProductTypeChange, which refills the product list
    // for the customer's type before the product is chosen below.
    if (type >= 0 && type < cmbOrderType->count())
        cmbOrderType->setCurrentIndex(type);
    {
        const QScopedValueRollback<bool> quiet(loading_, true);
        SelectText(cmbProductName, products.text(0, QStringLiteral("ProductName")));
    }
    // The price depends on the customer, who was not known when the type's first product was chosen.
    cmbProductNameChange();
    // For a purchase the returned bucket type follows the bought product.
    if (isPurchase())
        SelectText(cmbBackBucketType, cmbProductName->currentText());
}

void TOrderDetailBase::PrepareMod(qlonglong orderId, bool canModify) {
    Mode = ModMode;
    OrderID = orderId;
    {
        // Everything is loaded quietly, so the stored price, total, owed buckets and commission
        // are shown as saved rather than recomputed.
        const QScopedValueRollback<bool> quiet(loading_, true);
        fillLists();
        loadStoredOrder();
    }
    lockForChange(canModify);
}

void TOrderDetailBase::loadStoredOrder() {
    const DataSet rows = StoredOrderRow(OrderID);
    // With no stored row the dialog keeps its empty, freshly filled controls.
    if (rows.isEmpty())
        return;
    DTOrderDate->setDateTime(rows.date(0, QStringLiteral("OrderDate")));
    cmbOrderType->setCurrentIndex(
        DictIndexOfCode(DictParam::OrderType, rows.text(0, QStringLiteral("OrderType"))));
    // The type change above raised no handler, so the settle modes, product lists and bucket
    // controls for the type are rebuilt here before the product is selected.
    refillForOrderType();
    EdtCustID->setText(rows.text(0, QStringLiteral("CustID")));
    EdtCustName->setText(rows.text(0, QStringLiteral("CustName")));
    EdtCustTel->setText(rows.text(0, QStringLiteral("CustTel")));
    EdtCustAddress->setText(rows.text(0, QStringLiteral("CustAddr")));
    EdtContactName->setText(rows.text(0, QStringLiteral("ContactName")));
    const QString product = rows.text(0, QStringLiteral("ProductName"));
    SelectText(cmbProductName, product);
    ceCount->setValue(int(rows.number(0, QStringLiteral("Quantity"))));
    SetMoney(ceOnePrice, rows.money(0, QStringLiteral("OnePrice")));
    SetMoney(ceTotalPrice, rows.money(0, QStringLiteral("TotalPrice")));
    const QString bucketType = rows.text(0, QStringLiteral("BackBucketType"));
    SelectText(cmbBackBucketType, bucketType.trimmed().isEmpty() ? product : bucketType);
    ceBackBucketCount->setValue(int(rows.number(0, QStringLiteral("ReturnBuckets"))));
    ceUnPayBucketCount->setValue(int(rows.number(0, QStringLiteral("OweBuckets"))));
    const int mode = DictIndexOfCode(DictParam::SettleMode, rows.text(0, QStringLiteral("SettleMode")));
    // A mode beyond the list, such as one removed for a non-deposit type, leaves no mode selected.
    cmbSettleMode->setCurrentIndex(mode < cmbSettleMode->count() ? mode : -1);
    cmbSettleStatus->setCurrentIndex(
        DictIndexOfCode(DictParam::SettleStatus, rows.text(0, QStringLiteral("SettleStatus"))));
    // A deliverer who has left keeps his name on his orders.
    const QString deliverer = rows.text(0, QStringLiteral("DeliverName"));
    if (!deliverer.trimmed().isEmpty() && ComboIndexOfText(cmbSenderName, deliverer) < 0)
        cmbSenderName->addItem(deliverer);
    cmbSenderName->setCurrentIndex(ComboIndexOfText(cmbSenderName, deliverer));
    cbIsWash->setChecked(rows.yesNo(0, QStringLiteral("IsWashMachine")));
    SetMoney(ceShip, rows.money(0, QStringLiteral("ShipSalary")));
    EdtMemo->setText(rows.text(0, QStringLiteral("Memo")));
    ceRentBucketCount->setValue(int(rows.number(0, QStringLiteral("RentBuckets"))));
    SetMoney(ceRentBucketAmt, rows.money(0, QStringLiteral("RentAmount")));
}

// The customer, type and product are fixed for any stored order. Only when canModify is false are
// the rest of Panel1 and the save button disabled too.
void TOrderDetailBase::lockForChange(bool canModify) {
    for (QWidget* control : {static_cast<QWidget*>(EdtCustID), static_cast<QWidget*>(sbCustRef),
                             static_cast<QWidget*>(EdtCustName), static_cast<QWidget*>(EdtCustTel),
                             static_cast<QWidget*>(EdtCustAddress), static_cast<QWidget*>(EdtContactName),
                             static_cast<QWidget*>(cmbOrderType), static_cast<QWidget*>(cmbProductName)})
        control->setEnabled(false);
    if (canModify)
        return;
    for (QWidget* control : Panel1->findChildren<QWidget*>())
        control->setEnabled(false);
    BBtnSave->setEnabled(false);
}

void TOrderDetailBase::cmbProductTypeChange() {
    // A blank type, as with an empty dictionary, changes nothing.
    if (cmbOrderType->currentText().trimmed().isEmpty())
        return;
    refillForOrderType();
    cmbProductNameChange();
}

// The current product text is kept so that a type with no products still shows what was there. The
// bucket type list starts with no selection until cmbProductNameChange or a load picks one.
void TOrderDetailBase::refillForOrderType() {
    const QString code = orderTypeCode();
    refillSettleModes(code);
    const QString product = cmbProductName->currentText();
    {
        const QScopedValueRollback<bool> quiet(loading_, true);
        cmbProductName->clear();
        cmbBackBucketType->clear();
        cmbProductName->addItems(ProductNames(code));
        cmbBackBucketType->addItems(BucketProductNames(code));
        cmbBackBucketType->setCurrentIndex(-1);
        if (cmbProductName->count() > 0)
            cmbProductName->setCurrentIndex(0);
        else
            cmbProductName->setEditText(product);
    }
    showBucketControls();
}

void TOrderDetailBase::refillSettleModes(const QString& typeCode) {
    const QString shown = cmbSettleMode->currentText();
    const QScopedValueRollback<bool> quiet(loading_, true);
    FillDictCombo(DictParam::SettleMode, cmbSettleMode);
    // For types without deposit modes, the last two entries of the settle mode list are removed;
    // the loop stops early if the list runs out.
    if (!OffersDepositModes(typeCode)) {
        for (int i = 0; i < 2 && cmbSettleMode->count() > 0; ++i)
            cmbSettleMode->removeItem(cmbSettleMode->count() - 1);
    }
    // A mode no longer offered would fail the posting: the first offered one takes its place.
    const int kept = ComboIndexOfText(cmbSettleMode, shown);
    cmbSettleMode->setCurrentIndex(kept >= 0 ? kept : (cmbSettleMode->count() > 0 ? 0 : -1));
}

void TOrderDetailBase::showBucketControls() {
    // Only the first order type, by list position, shows the bucket controls, and labels_ has to
    // hold a label for each of these five controls.
    const bool water = cmbOrderType->currentIndex() == 0;
    for (QWidget* control :
         {static_cast<QWidget*>(cmbBackBucketType), static_cast<QWidget*>(ceBackBucketCount),
          static_cast<QWidget*>(ceUnPayBucketCount), static_cast<QWidget*>(ceRentBucketCount),
          static_cast<QWidget*>(ceRentBucketAmt)}) {
        control->setVisible(water);
        labels_.value(control)->setVisible(water);
    }
    BBtnClearUnPay->setVisible(water);
    // Purchases carry neither washing nor a delivery commission.
    cbIsWash->setVisible(water && !isPurchase());
    ceShip->setVisible(water && !isPurchase());
    LblShip->setVisible(water && !isPurchase());
}

void TOrderDetailBase::cmbProductNameChange() {
    // The price comes first from the customer's agreed price for this product, then from the
    // product's OrderPrice for purchases or RefSellPrice otherwise; when neither exists, the price
    // already shown stays. Setting the price fires ceOnePriceChange, which refreshes the total
    // unless loading_ is set.
    if (cmbOrderType->currentIndex() >= 0) {
        const QString product = cmbProductName->currentText();
        std::optional<Money> price = AgreedPrice(EdtCustID->text(), product);
        if (!price)
            price =
                ProductPrice(orderTypeCode(), product,
                             isPurchase() ? QStringLiteral("OrderPrice") : QStringLiteral("RefSellPrice"));
        if (price)
            SetMoney(ceOnePrice, *price);
    }
    {
        const QScopedValueRollback<bool> quiet(loading_, true);
        // The returned bucket type follows the product quietly, so computeOwedBuckets runs once
        // below rather than twice.
        cmbBackBucketType->setCurrentIndex(
            ComboIndexOfText(cmbBackBucketType, cmbProductName->currentText()));
    }
    computeOwedBuckets();
}

void TOrderDetailBase::EdtCustIDExit() {
    // Nothing happens while loading or once lockForChange has disabled the customer number, so
    // stored orders never take fresh customer data.
    if (loading_ || !EdtCustID->isEnabled())
        return;
    const DataSet customer = CustomerRow(EdtCustID->text());
    if (customer.isEmpty())
        return;
    EdtCustName->setText(customer.text(0, QStringLiteral("CustName")));
    EdtContactName->setText(customer.text(0, QStringLiteral("ContactName")));
    EdtCustAddress->setText(customer.text(0, QStringLiteral("CustAddr")));
    EdtCustTel->setText(customer.text(0, QStringLiteral("ContactTel")));
    // Purchases only take the agreed price; other orders take the customer's commission instead.
    if (isPurchase()) {
        if (const std::optional<Money> price = AgreedPrice(EdtCustID->text(), cmbProductName->currentText()))
            SetMoney(ceOnePrice, *price);
    } else {
        computeCommission();
    }
}

void TOrderDetailBase::sbCustRefClick() {
    // The argument to PickCustomer differs for purchases and other orders, and an empty result
    // changes nothing.
    const QString chosen = PickCustomer(this, isPurchase() ? QStringLiteral("2") : QStringLiteral("1"));
    if (chosen.isEmpty())
        return;
    // Setting the text fires EdtCustIDChange, and the explicit EdtCustIDExit then fills the
    // contact fields and the price or commission.
    EdtCustID->setText(chosen);
    EdtCustIDExit();
    EdtCustID->setFocus();
}

void TOrderDetailBase::BBtnCustInfoClick() {
    if (!EdtCustID->text().trimmed().isEmpty())
        ShowCustomerReadOnly(EdtCustID->text().trimmed(), this);
}

void TOrderDetailBase::BBtnClearUnPayClick() {
    ceUnPayBucketCount->setValue(0);
}

void TOrderDetailBase::ceOnePriceChange() {
    if (!loading_)
        computeTotal();
}

void TOrderDetailBase::ceCountChange() {
    if (loading_)
        return;
    computeTotal();
    computeOwedBuckets();
    computeCommission();
}

void TOrderDetailBase::bucketCountChange() {
    if (loading_)
        return;
    computeOwedBuckets();
    computeCommission();
}

void TOrderDetailBase::EdtCustIDChange() {
    if (!loading_)
        computeCommission();
}

void TOrderDetailBase::computeTotal() {
    // Example: a unit price of 12.50 and a count of 3 give a total of 37.50.
    SetMoney(ceTotalPrice, MoneyOf(ceOnePrice).times(ceCount->value()));
}

void TOrderDetailBase::computeOwedBuckets() {
    ceUnPayBucketCount->setValue(OwedBuckets(ceCount->value(), ceBackBucketCount->value(),
                                             ceRentBucketCount->value(), cmbProductName->currentText(),
                                             cmbBackBucketType->currentText()));
}

void TOrderDetailBase::computeCommission() {
    if (isPurchase())
        return;
    // Example: a customer rate of 1.50 per unit and a count of 4 give a commission of 6.00;
    // purchases keep whatever ceShip holds.
    SetMoney(ceShip, CommissionRate(EdtCustID->text()).times(ceCount->value()));
}

QString TOrderDetailBase::orderTypeCode() const {
    return DictCodeOfName(DictParam::OrderType, cmbOrderType->currentText());
}

// The checks run in order and stop at the first failure, which shows its message and moves focus
// to the control at fault.
bool TOrderDetailBase::checkEntry() {
    const auto refuse = [](const QString& message, QWidget* focus) {
        ShowInfo(message);
        focus->setFocus();
        return false;
    };
    if (cmbOrderType->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入订单类型!"), cmbOrderType);
    if (EdtCustID->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入客户编号!"), EdtCustID);
    if (cmbProductName->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入产品名称!"), cmbProductName);
    // GroupOfPosition takes the 1-based list position, the same value that entryFromControls
    // stores as OrderTypePosition.
    if (GroupOfPosition(cmbOrderType->currentIndex() + 1) == PostingGroup::NotPosted)
        return refuse(NotBookedTypeMessage(cmbOrderType->currentText()), cmbOrderType);
    if (DictCodeOfName(DictParam::SettleMode, cmbSettleMode->currentText()).isEmpty())
        return refuse(QStringLiteral("请选择结算方式!"), cmbSettleMode);
    if (DictCodeOfName(DictParam::SettleStatus, cmbSettleStatus->currentText()).isEmpty())
        return refuse(QStringLiteral("请选择付款状况!"), cmbSettleStatus);
    return true;
}

OrderEntry TOrderDetailBase::entryFromControls() const {
    OrderEntry e;
    e.OrderDate = DTOrderDate->dateTime();
    e.OrderType = orderTypeCode();
    e.OrderTypePosition = cmbOrderType->currentIndex() + 1;
    // Only the customer number is trimmed; the other texts are stored as typed.
    e.CustID = EdtCustID->text().trimmed();
    e.CustName = EdtCustName->text();
    e.CustTel = EdtCustTel->text();
    e.CustAddr = EdtCustAddress->text();
    e.ContactName = EdtContactName->text();
    e.ProductName = cmbProductName->currentText();
    e.Quantity = ceCount->value();
    e.OnePrice = MoneyOf(ceOnePrice);
    e.TotalPrice = MoneyOf(ceTotalPrice);
    e.BackBucketType = cmbBackBucketType->currentText();
    e.ReturnBuckets = ceBackBucketCount->value();
    e.OweBuckets = ceUnPayBucketCount->value();
    e.RentBuckets = ceRentBucketCount->value();
    e.RentAmount = MoneyOf(ceRentBucketAmt);
    e.SettleStatus = DictCodeOfName(DictParam::SettleStatus, cmbSettleStatus->currentText());
    e.SettleMode = DictCodeOfName(DictParam::SettleMode, cmbSettleMode->currentText());
    e.DeliverName = cmbSenderName->currentText();
    // Purchases never record washing, even if the hidden check box stays checked from before.
    e.IsWashMachine = !isPurchase() && cbIsWash->isChecked();
    e.ShipSalary = MoneyOf(ceShip);
    e.Memo = EdtMemo->text();
    e.AgentName = App().CurUserName;
    return e;
}

// There are four postings: a change or a new record, each for purchases or for other orders. On a
// false result BBtnSaveClick reads the reason from LastPostingFailure.
bool TOrderDetailBase::post(const OrderEntry& entry) {
    if (Mode == ModMode)
        return isPurchase() ? PostPurchaseChange(entry, OrderID) : PostOrderChange(entry, OrderID);
    return isPurchase() ? PostNewPurchase(entry) : PostNewOrder(entry);
}

void TOrderDetailBase::BBtnSaveClick() {
    if (!checkEntry())
        return;
    const OrderEntry entry = entryFromControls();
    const MessageText custId(entry.CustID);
    std::optional<QString> failure;
    {
        // The busy scope covers only the database work and closes before any message box.
        const BusyScope busy;
        try {
            // A customer created or changed here is announced at once, even if posting fails
            // afterwards, so the customer tab stays current.
            const CustomerChange change =
                ResolveOrderCustomer(entry, isPurchase() ? SupplierType : QString());
            if (change != CustomerChange::None)
                sendMessage(custTab_, WM_REFRESHCUSTS, 0, custId.param());
            if (!post(entry))
                failure = LastPostingFailure();
        } catch (const DatabaseError& e) {
            failure = e.text();
        }
    }
    if (failure) {
        // Everything typed stays, so the operator can mend the cause and save again.
        ShowInfo(QStringLiteral("保存失败,单据没有保存!\n") + *failure);
        return;
    }
    // On success both tabs are refreshed for this customer, and accept makes RunDetailWindow
    // return true.
    sendMessage(custTab_, WM_REFRESHCUSTS, 0, custId.param());
    sendMessage(orderTab_, WM_REFRESHORDERS, 0, custId.param());
    accept();
}
