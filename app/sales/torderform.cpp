/*
 * Runs the order tab: a search and entry panel above an order grid. The typed fields feed
 * BBtnSrcOrderClick, which builds an OrderSearch and reads the matching orders through GridList.
 * receiveMessage reloads one customer's orders when WM_REFRESHORDERS arrives. Choosing an order
 * type, a product or a customer number pulls prices and customer data into the panel, and the
 * price and count keep the total up to date. Enter moves focus along a fixed chain through
 * eventFilter. The grid colours rows by settlement, opens orders or purchases through
 * OrderTabLinks, and prints the selected rows as a sales slip through PrintDataSet.
 */
#include "sales/torderform.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "appstate.h"
#include "clock.h"
#include "config/dictionaries.h"
#include "customers/customerlist.h"
#include "customers/tcustform.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "data/sqltext.h"
#include "mainform/tabwindows.h"
#include "sales/detail/orderlinks.h"
#include "sales/detail/orderlookups.h"
#include "sales/orderlinks.h"
#include "sales/orderlist.h"
#include "sales/salesslip.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/rowcolourdelegate.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

namespace {

const QString Section = QStringLiteral("订单信息");
const QString NotThereYet = QStringLiteral("还没有安装，不能打开。");

QLineEdit* makeEdit(const QString& name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    LimitLength(edit, maxLength);
    return edit;
}

// Typed text is allowed, so that a field can be left blank for a search.
QComboBox* makeCombo(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QDateTimeEdit* makeDateEdit(const QString& name, QWidget* parent) {
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

TOrderForm::TOrderForm(QWidget* parent)
    : TDataBaseForm(parent),
      DTOrderDate(makeDateEdit(QStringLiteral("DTOrderDate"), Panel1)),
      cmbOrderType(makeCombo(QStringLiteral("cmbOrderType"), Panel1)),
      EdtCustTel(makeEdit(QStringLiteral("EdtCustTel"), 30, Panel1)),
      EdtCustCode(makeEdit(QStringLiteral("EdtCustCode"), 14, Panel1)),
      sbCustRef(new QToolButton(Panel1)),
      EdtCustName(makeEdit(QStringLiteral("EdtCustName"), 50, Panel1)),
      EdtContactName(makeEdit(QStringLiteral("EdtContactName"), 30, Panel1)),
      cmbProductName(makeCombo(QStringLiteral("cmbProductName"), Panel1)),
      ceOnePrice(MakeMoneyEdit(QStringLiteral("ceOnePrice"), Panel1)),
      ceCount(MakeWholeNumberEdit(QStringLiteral("ceCount"), Panel1)),
      ceTotalPrice(MakeMoneyEdit(QStringLiteral("ceTotalPrice"), Panel1)),
      EdtCustAddress(makeEdit(QStringLiteral("EdtCustAddress"), 100, Panel1)),
      BBtnSave(MakeButton(QStringLiteral("BBtnSave"), QStringLiteral("保存"), Panel1)),
      BBtnSrcOrder(MakeButton(QStringLiteral("BBtnSrcOrder"), QStringLiteral("查询"), Panel1)),
      BBtnPrtOrder(MakeButton(QStringLiteral("BBtnPrtOrder"), QStringLiteral("打印"), Panel1)),
      BBtnAddCust(MakeButton(QStringLiteral("BBtnAddCust"), QStringLiteral("新客户"), Panel1)),
      EdtMemo(makeEdit(QStringLiteral("EdtMemo"), 255, Panel1)),
      cmbCustType(makeCombo(QStringLiteral("cmbCustType"), Panel1)),
      PopupMenu1(new QMenu(this)),
      PiNew(PopupMenu1->addAction(QStringLiteral("新增订单"))),
      PiModify(PopupMenu1->addAction(QStringLiteral("修改订单"))),
      PiPrintAll(PopupMenu1->addAction(QStringLiteral("打印全部"))),
      PiSelected(PopupMenu1->addAction(QStringLiteral("打印所选项"))),
      colours_(new RowColourDelegate(
          [this](int row) -> QColor {
              // A row the data set does not hold gets an invalid QColor instead of an out-of-range
              // read.
              if (row >= GridDataSet.recordCount())
                  return {};
              // Settled orders are drawn blue, all others red.
              return IsSettledOrder(GridDataSet, row) ? Qt::blue : Qt::red;
          },
          this)) {
    setObjectName(QStringLiteral("OrderForm"));
    setWindowTitle(Section);
    InitGridInfo(Section);
    SetupOrderColumns(GridDataSet);
    GridLayoutChanged();
    buildPanel();

    // Several rows can be chosen at once, which PiSelectedClick prints together on one slip.
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh1->setItemDelegate(colours_);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PiNew->setObjectName(QStringLiteral("PiNew"));
    PiModify->setObjectName(QStringLiteral("PiModify"));
    PiPrintAll->setObjectName(QStringLiteral("PiPrintAll"));
    PiSelected->setObjectName(QStringLiteral("PiSelected"));
    // Printing every order and the print button have no action of their own.
    PiPrintAll->setEnabled(false);
    BBtnPrtOrder->setEnabled(false);
    BBtnAddCust->hide();
    BBtnSave->setEnabled(false);
    DTOrderDate->setDateTime(Now());
    // Set before the signals are connected, so the total is not recomputed yet and stays at its
    // initial value.
    ceCount->setValue(1);
    BuildPacketFields(PrintDataSet, GridIni::PacketFile, Section);

    connect(BBtnSave, &QPushButton::clicked, this, &TOrderForm::BBtnSaveClick);
    connect(BBtnSrcOrder, &QPushButton::clicked, this, &TOrderForm::BBtnSrcOrderClick);
    connect(sbCustRef, &QToolButton::clicked, this, &TOrderForm::sbCustRefClick);
    // A change of the customer type also reruns cmbOrderTypeChange. That refills the products and
    // the price for the current order type, since the handler reads only the order type.
    connect(cmbOrderType, &QComboBox::currentTextChanged, this, &TOrderForm::cmbOrderTypeChange);
    connect(cmbCustType, &QComboBox::currentTextChanged, this, &TOrderForm::cmbOrderTypeChange);
    connect(cmbProductName, &QComboBox::currentTextChanged, this, &TOrderForm::cmbProductNameChange);
    connect(ceOnePrice, &QDoubleSpinBox::valueChanged, this, &TOrderForm::updateTotal);
    connect(ceCount, &QSpinBox::valueChanged, this, &TOrderForm::updateTotal);
    connect(EdtCustCode, &QLineEdit::editingFinished, this, &TOrderForm::EdtCustCodeExit);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &TOrderForm::DBGridEh1DblClick);
    // The position is mapped from the viewport, because a scroll area such as the grid reports it
    // in viewport coordinates.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    connect(PiNew, &QAction::triggered, this, &TOrderForm::PiNewClick);
    connect(PiModify, &QAction::triggered, this, &TOrderForm::PiModifyClick);
    connect(PiSelected, &QAction::triggered, this, &TOrderForm::PiSelectedClick);
}

void TOrderForm::buildPanel() {
    sbCustRef->setObjectName(QStringLiteral("sbCustRef"));
    sbCustRef->setText(QStringLiteral("..."));
    // The count may be 0 but never negative.
    ceCount->setRange(0, 999999);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(6, 4, 6, 4);
    fields->setVerticalSpacing(3);
    auto* custCode = new QHBoxLayout;
    custCode->setSpacing(0);
    custCode->addWidget(EdtCustCode);
    custCode->addWidget(sbCustRef);

    PlacePanelField(fields, Panel1, QStringLiteral("订单日期："), DTOrderDate, 0, 0);
    PlacePanelField(fields, Panel1, QStringLiteral("订单类型："), cmbOrderType, 0, 1);
    PlacePanelField(fields, Panel1, QStringLiteral("客户类型："), cmbCustType, 0, 2);
    PlacePanelField(fields, Panel1, QStringLiteral("客户电话："), EdtCustTel, 0, 3);
    fields->addWidget(MakePanelLabel(QStringLiteral("客户编号："), Panel1), 1, 0);
    fields->addLayout(custCode, 1, 1);
    PlacePanelField(fields, Panel1, QStringLiteral("客户名称："), EdtCustName, 1, 1);
    PlacePanelField(fields, Panel1, QStringLiteral("联系人："), EdtContactName, 1, 2);
    PlacePanelField(fields, Panel1, QStringLiteral("产品品名："), cmbProductName, 1, 3);
    PlacePanelField(fields, Panel1, QStringLiteral("单         价："), ceOnePrice, 2, 0);
    PlacePanelField(fields, Panel1, QStringLiteral("数         量："), ceCount, 2, 1);
    PlacePanelField(fields, Panel1, QStringLiteral("总         价："), ceTotalPrice, 2, 2);
    PlacePanelField(fields, Panel1, QStringLiteral("备         注："), EdtMemo, 2, 3);
    PlacePanelField(fields, Panel1, QStringLiteral("客户地址："), EdtCustAddress, 3, 0, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {BBtnSave, BBtnSrcOrder, BBtnPrtOrder, BBtnAddCust})
        buttons->addWidget(button);
    fields->addLayout(buttons, 3, 6, 1, 2);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(fields);

    // Tab order follows this array, which differs from the Enter chain: sbCustRef and the customer
    // type come late here.
    QWidget* order[] = {DTOrderDate,    cmbOrderType,   EdtCustTel,   EdtCustCode,  EdtCustName,
                        EdtContactName, cmbProductName, ceOnePrice,   ceCount,      ceTotalPrice,
                        EdtCustAddress, BBtnSave,       BBtnSrcOrder, BBtnPrtOrder, sbCustRef,
                        EdtMemo,        cmbCustType};
    // Starts at 1 so that each control is paired with the one before it.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    wireEnterChain();
}

void TOrderForm::wireEnterChain() {
    // Each combo is editable, so its key presses land in its line edit. The filter is installed
    // there as well, and eventFilter maps the line edit back to its combo.
    for (QWidget* control : std::initializer_list<QWidget*>{
             DTOrderDate, cmbOrderType, EdtCustTel, EdtCustCode, EdtCustName, EdtContactName, cmbCustType,
             cmbProductName, ceOnePrice, ceCount, ceTotalPrice, EdtMemo, EdtCustAddress}) {
        control->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->lineEdit()->installEventFilter(this);
    }
}

// Returns the next enabled control after the given one in the chain. After the memo comes the
// address; from the address, the save button if it is enabled, otherwise the search button.
// Example: Enter in ceTotalPrice while EdtMemo is disabled goes to EdtCustAddress. A control
// outside the chain gives null, and the key is then left to the control.
QWidget* TOrderForm::nextOnEnter(QWidget* control) const {
    const QWidget* const chain[] = {DTOrderDate, cmbOrderType,   EdtCustTel,   EdtCustCode,
                                    EdtCustName, EdtContactName, cmbCustType,  cmbProductName,
                                    ceOnePrice,  ceCount,        ceTotalPrice, EdtMemo};
    const auto saveOrSearch = [this]() -> QWidget* {
        return BBtnSave->isEnabled() ? BBtnSave : BBtnSrcOrder;
    };
    if (control == EdtCustAddress)
        return saveOrSearch();
    const auto at = std::find(std::begin(chain), std::end(chain), control);
    if (at == std::end(chain))
        return nullptr;
    for (auto next = at + 1; next != std::end(chain); ++next)
        if ((*next)->isEnabled())
            return const_cast<QWidget*>(*next);
    return EdtCustAddress->isEnabled() ? EdtCustAddress : saveOrSearch();
}

bool TOrderForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return TDataBaseForm::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Other keys pass through unchanged to the control.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    // A key typed in a combo arrives with the combo's line edit as watched; its parent combo is
    // the one that stands in the chain.
    if (auto* combo = qobject_cast<QComboBox*>(control ? control->parentWidget() : nullptr);
        combo && combo->lineEdit() == control)
        control = combo;
    if (QWidget* next = nextOnEnter(control)) {
        // Returning true consumes the Enter, so the control itself does not also act on it.
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void TOrderForm::InitOrderTab() {
    BusyScope busy;
    FillDictCombo(DictParam::OrderType, cmbOrderType);
    FillDictCombo(DictParam::CustType, cmbCustType);
    cmbOrderType->setCurrentIndex(cmbOrderType->count() > 0 ? 0 : -1);
    cmbCustType->setCurrentIndex(cmbCustType->count() > 0 ? 0 : -1);
    // Called directly so the product list is filled even when choosing the first entries emitted
    // no change signal.
    cmbOrderTypeChange();
}

// Handles only WM_REFRESHORDERS, returning 1 for it and 0 for anything else. The customer number
// arrives as text through lParam. The panel's customer fields are cleared and the customer's
// orders are read. The first order is copied into the panel, and its customer is looked up again.
qintptr TOrderForm::receiveMessage(int msg, qintptr, qintptr lParam) {
    if (msg != WM_REFRESHORDERS)
        return 0;
    try {
        EdtCustName->clear();
        EdtContactName->clear();
        EdtCustAddress->clear();
        EdtMemo->clear();
        loadOrders(CustomerOrdersSql(MessageText::read(lParam)));
        if (!GridDataSet.isEmpty()) {
            SelectRow(0);
            copyOrder(0);
            lookUpCustomer();
        }
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    return 1;
}

void TOrderForm::ShowOrderCount() {
    // The two texts and the count callback go to WholeListText. The resulting status line is sent
    // to the top-level window as WM_SETSTATUSTEXT.
    const MessageText text(WholeListText(QStringLiteral("订单窗体：正在读取订单信息……"),
                                         QStringLiteral("订单窗体：订单信息没有读完，请重新查询"),
                                         [this] { return OrderCountText(CountOrders(GridDataSet)); }));
    sendMessage(window(), WM_SETSTATUSTEXT, 0, text.param());
}

void TOrderForm::GridListSettled() {
    // A long list's count arrives with its last row: told when the tab is in front.
    if (isVisible())
        ShowOrderCount();
}

void TOrderForm::loadOrders(const QString& sql) {
    BusyScope busy(DBGridEh1);
    // The grid takes the first rows with their columns already set up; the rest follow.
    GridList()->read(sql, [](DataSet& orders) { SetupOrderColumns(orders); });
}

QString TOrderForm::orderTypeCode() const {
    return DictCodeOfName(DictParam::OrderType, cmbOrderType->currentText());
}

void TOrderForm::cmbOrderTypeChange() {
    QString code = orderTypeCode();
    // An empty code means the typed type is not in the dictionary, and the product list is then
    // left as it was.
    if (code.isEmpty())
        return;
    cmbProductName->clear();
    // Tickets are taken for a water product.
    if (code.trimmed() == QLatin1String("3"))
        code = QStringLiteral("1");
    try {
        const DataSet products = TypeProducts(code);
        if (products.isEmpty())
            return;
        // Adding the first item to the emptied combo makes it current and fires
        // cmbProductNameChange. That handler may then replace this reference price with the
        // customer's own price or the product's price.
        ceOnePrice->setValue(products.money(0, QStringLiteral("RefSellPrice")).toDouble());
        for (int row = 0; row < products.recordCount(); ++row)
            cmbProductName->addItem(products.text(row, QStringLiteral("ProductName")));
        cmbProductName->setCurrentIndex(0);
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
}

// Looks for the price in two steps. First comes the customer's own price for the product, read
// with ProductType '1' whatever the order type. Failing that, the product's reference price under
// the current order type is used. With neither, the price stays as it was.
void TOrderForm::cmbProductNameChange() {
    const QString code = orderTypeCode();
    const QString product = cmbProductName->currentText().trimmed();
    if (code.isEmpty() || product.isEmpty())
        return;
    try {
        DataSet prices;
        DataModule().OpenQuery(prices, QStringLiteral("Select * from CustProductInfo Where CustID = ") +
                                           QuotedTrim(EdtCustCode->text()) +
                                           QStringLiteral(" and ProductType = '1' and ProductName = ") +
                                           QuotedStr(product));
        if (!prices.isEmpty()) {
            ceOnePrice->setValue(prices.money(0, QStringLiteral("Price")).toDouble());
            return;
        }
        DataModule().OpenQuery(prices, QStringLiteral("Select * from ProductInfo Where ProductType = ") +
                                           QuotedTrim(code) + QStringLiteral(" and ProductName = ") +
                                           QuotedStr(product));
        if (!prices.isEmpty())
            ceOnePrice->setValue(prices.money(0, QStringLiteral("RefSellPrice")).toDouble());
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
}

void TOrderForm::updateTotal() {
    // Multiplies in Money rather than in double: a price of 2.5 and a count of 3 give a total of
    // 7.5.
    ceTotalPrice->setValue(Money::fromDouble(ceOnePrice->value()).times(ceCount->value()).toDouble());
}

void TOrderForm::selectProduct(const QString& name) {
    // A list item with the name is selected; otherwise the trimmed name is put in as typed text.
    const int index = ComboIndexOfText(cmbProductName, name);
    if (index >= 0)
        cmbProductName->setCurrentIndex(index);
    else
        cmbProductName->setCurrentText(name.trimmed());
}

// Reads the customer into the panel, then the first product price the customer has for the current
// order type. A blank number does nothing. An unknown number still clears the name, contact,
// address and memo. DatabaseError reaches the callers, which show it.
void TOrderForm::lookUpCustomer() {
    const QString custId = EdtCustCode->text().trimmed();
    if (custId.isEmpty())
        return;
    EdtCustName->clear();
    EdtContactName->clear();
    EdtCustAddress->clear();
    EdtMemo->clear();
    DataSet rows;
    DataModule().OpenQuery(rows,
                           QStringLiteral("Select * from CustInfo where CustID = ") + QuotedStr(custId));
    if (!rows.isEmpty()) {
        EdtCustName->setText(rows.text(0, QStringLiteral("CustName")));
        EdtContactName->setText(rows.text(0, QStringLiteral("ContactName")));
        EdtCustAddress->setText(rows.text(0, QStringLiteral("CustAddr")));
        cmbCustType->setCurrentIndex(
            DictIndexOfCode(DictParam::CustType, rows.text(0, QStringLiteral("CustType"))));
    }
    const DataSet prices = CustomerProductsOfType(custId, orderTypeCode());
    if (!prices.isEmpty()) {
        selectProduct(prices.text(0, QStringLiteral("ProductName")));
        ceOnePrice->setValue(prices.money(0, QStringLiteral("Price")).toDouble());
    }
}

void TOrderForm::EdtCustCodeExit() {
    try {
        lookUpCustomer();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
}

void TOrderForm::sbCustRefClick() {
    // The tab picks customers and suppliers alike.
    const QString custId = PickCustomer(this, QString());
    if (custId.trimmed().isEmpty())
        return;
    EdtCustCode->setText(custId.trimmed());
    // setText does not emit editingFinished, so the lookup is started by hand, through
    // EdtCustCodeExit so that a database error is shown rather than thrown.
    EdtCustCodeExit();
}

void TOrderForm::copyOrder(int row) {
    OrderEntry e;
    e.OrderDate = GridDataSet.date(row, QStringLiteral("OrderDate"));
    e.OrderType = GridDataSet.text(row, QStringLiteral("OrderType"));
    e.CustTel = GridDataSet.text(row, QStringLiteral("CustTel"));
    e.CustID = GridDataSet.text(row, QStringLiteral("CustID"));
    e.CustName = GridDataSet.text(row, QStringLiteral("CustName"));
    e.ContactName = GridDataSet.text(row, QStringLiteral("ContactName"));
    e.ProductName = GridDataSet.text(row, QStringLiteral("ProductName"));
    e.OnePrice = GridDataSet.money(row, QStringLiteral("OnePrice"));
    e.Quantity = GridDataSet.number(row, QStringLiteral("Quantity"));
    e.TotalPrice = GridDataSet.money(row, QStringLiteral("TotalPrice"));
    e.CustAddr = GridDataSet.text(row, QStringLiteral("CustAddr"));
    e.Memo = GridDataSet.text(row, QStringLiteral("Memo"));
    putEntry(e);
}

void TOrderForm::DBGridEh1CellClick(int row) {
    // Clicks outside the read rows are ignored.
    if (row >= 0 && row < GridDataSet.recordCount())
        copyOrder(row);
}

void TOrderForm::BBtnSrcOrderClick() {
    const OrderEntry typed = formOrder().entry;
    // The search takes its date from the date part of DTOrderDate; the time shown in the edit is
    // not used.
    const OrderSearch search{DTOrderDate->date(), typed.OrderType,   typed.CustTel,
                             typed.CustID,        typed.CustName,    typed.CustAddr,
                             typed.ContactName,   typed.ProductName, typed.Memo};
    try {
        loadOrders(OrderSearchSql(search));
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        // After a failed read no count is shown.
        return;
    }
    ShowOrderCount();
}

void TOrderForm::DBGridEh1DblClick() {
    PiModifyClick();
}

void TOrderForm::PiModifyClick() {
    const int row = CurrentRow();
    if (row < 0 || row >= GridDataSet.recordCount())
        return;
    const qlonglong orderId = GridDataSet.integer(row, QStringLiteral("OrderID"));
    bool supplier = false;
    try {
        DataSet customer;
        DataModule().OpenQuery(customer, QStringLiteral("Select * from CustInfo Where CustID = ") +
                                             QuotedStr(GridDataSet.text(row, QStringLiteral("CustID"))));
        // A customer whose type maps to kind "S" is a supplier, and its row opens as a purchase. A
        // missing customer opens as an order.
        supplier = !customer.isEmpty() &&
                   CustomerKindOfType(customer.text(0, QStringLiteral("CustType"))) == QLatin1String("S");
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return;
    }
    const auto& open = supplier ? OrderTabLinks().openPurchase : OrderTabLinks().openOrder;
    // With no opener registered for that window, the user gets a message instead.
    if (!open) {
        ShowInfo((supplier ? QStringLiteral("进货窗口") : QStringLiteral("订单窗口")) + NotThereYet);
        return;
    }
    open(this, orderId, App().CanModifyOrder);
}

void TOrderForm::PiNewClick() {
    TCustForm* custTab = Tabs().CustForm;
    // Without a customer tab the number is empty, and an order, not a purchase, is opened.
    const bool supplier = custTab && custTab->CurrentCustomerKind() == QLatin1String("S");
    const QString custId = custTab ? custTab->CurrentCustomerID() : QString();
    const auto& open = supplier ? OrderTabLinks().newPurchase : OrderTabLinks().newOrder;
    if (!open) {
        ShowInfo((supplier ? QStringLiteral("进货窗口") : QStringLiteral("订单窗口")) + NotThereYet);
        return;
    }
    open(this, custId);
}

void TOrderForm::PiSelectedClick() {
    if (GridDataSet.isEmpty())
        return;
    QVector<int> rows;
    // Rows are taken in selection order. CopySlipOrders puts them back into the orders' order and
    // keeps each order number once. When nothing is copied, for instance with no row selected, no
    // preview opens.
    for (const QModelIndex& index : DBGridEh1->selectionModel()->selectedRows())
        rows.append(index.row());
    if (!CopySlipOrders(GridDataSet, rows, PrintDataSet))
        return;
    SalesSlip slip = SlipOfOrders(PrintDataSet);
    // The customer lines come from the panel, not from the printed orders.
    slip.custId = EdtCustCode->text().trimmed();
    slip.custName = EdtCustName->text().trimmed();
    slip.custAddr = EdtCustAddress->text().trimmed();
    slip.custTel = EdtCustTel->text().trimmed();
    ShowSalesSlipPreview(this, slip);
}

QColor TOrderForm::CellTextColour(int row, int column) const {
    // Asks the same delegate the grid paints with, so the colour matches what is on screen.
    return colours_->textColour(DBGridEh1->model()->index(row, column), DBGridEh1);
}
