/*
 * Runs the customer tab: a quick-entry panel above a grid of CustInfo rows. InitCustomerTab fills
 * the type combos and reads the whole list. Picking a row copies it into the panel and asks the
 * order tab for that customer's orders; the panel's buttons insert a short customer record with
 * one optional price line, search, delete or clear, while full edits and new customers go to the
 * modal detail window. Other windows send WM_REFRESHCUSTS or WM_LOCATECUST to have one customer
 * re-read or found. listsEveryCustomer_ records whether GridDataSet holds the whole table or a
 * search result, which decides whether a single re-read row may be patched in.
 */
#include "customers/tcustform.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/dictionaries.h"
#include "customers/customerlinks.h"
#include "customers/customerlist.h"
#include "customers/customerrecord.h"
#include "customers/tcustdetailform.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "data/sqltext.h"
#include "data/transaction.h"
#include "mainform/tabwindows.h"
#include "sales/torderform.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/rowcolourdelegate.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {

const QString Section = QStringLiteral("客户信息");
const QString ReloadSql = QStringLiteral("Select * from CustInfo order by CustID");
const QString RefreshSql = QStringLiteral("Select * from CustInfo ");

}  // namespace

// Members are initialised in their declaration order, so PopupMenu1 must come before PiAdd and
// PiModify, which are actions added to it; every field widget is parented to the base class's
// Panel1.
TCustForm::TCustForm(QWidget* parent)
    : TDataBaseForm(parent),
      EdtCustID(MakeLineEdit(QStringLiteral("EdtCustID"), 14, Panel1)),
      EdtTel(MakeLineEdit(QStringLiteral("EdtTel"), 30, Panel1)),
      EdtCustName(MakeLineEdit(QStringLiteral("EdtCustName"), 50, Panel1)),
      cmbCustType(MakeComboBox(QStringLiteral("cmbCustType"), Panel1)),
      EdtAddress(MakeLineEdit(QStringLiteral("EdtAddress"), 100, Panel1)),
      EdtContactName(MakeLineEdit(QStringLiteral("EdtContactName"), 30, Panel1)),
      cmbProductType(MakeComboBox(QStringLiteral("cmbProductType"), Panel1)),
      cmbPrdtName(MakeComboBox(QStringLiteral("cmbPrdtName"), Panel1)),
      ceOnePrice(MakeMoneyEdit(QStringLiteral("ceOnePrice"), Panel1)),
      BBtnSave(MakeButton(QStringLiteral("BBtnSave"), QStringLiteral("保存"), Panel1)),
      BBtnSrcCust(MakeButton(QStringLiteral("BBtnSrcCust"), QStringLiteral("查询"), Panel1)),
      BBtnDelCust(MakeButton(QStringLiteral("BBtnDelCust"), QStringLiteral("删除"), Panel1)),
      BBtnRefresh(MakeButton(QStringLiteral("BBtnRefresh"), QStringLiteral("清空"), Panel1)),
      BBtnBatch(MakeButton(QStringLiteral("BBtnBatch"), QStringLiteral("批量导入"), Panel1)),
      PopupMenu1(new QMenu(this)),
      PiAdd(PopupMenu1->addAction(QStringLiteral("增加"))),
      PiModify(PopupMenu1->addAction(QStringLiteral("修改"))) {
    setObjectName(QStringLiteral("CustForm"));
    setWindowTitle(Section);
    InitGridInfo(Section);
    buildPanel();
    // Debtors in red, everyone else in blue.
    DBGridEh1->setItemDelegate(new RowColourDelegate(
        [this](int row) -> QColor {
            // The delegate may be asked about a row GridDataSet does not hold; such a row keeps
            // the default colour instead of reading past the data.
            if (row >= GridDataSet.recordCount())
                return {};
            // Red only when UnPayAmt is strictly greater than Money(), so an amount equal to
            // Money() stays blue.
            return Money() < GridDataSet.money(row, QStringLiteral("UnPayAmt")) ? Qt::red : Qt::blue;
        },
        DBGridEh1));
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PiAdd->setObjectName(QStringLiteral("PiAdd"));
    PiModify->setObjectName(QStringLiteral("PiModify"));
    // Batch import is optional: without a runBatchImport hook the button stays disabled, and
    // BBtnBatchClick checks the hook again.
    BBtnBatch->setEnabled(static_cast<bool>(CustLinks().runBatchImport));

    connect(BBtnSave, &QPushButton::clicked, this, &TCustForm::BBtnSaveClick);
    connect(BBtnSrcCust, &QPushButton::clicked, this, &TCustForm::BBtnSrcCustClick);
    connect(BBtnDelCust, &QPushButton::clicked, this, &TCustForm::BBtnDelCustClick);
    connect(BBtnRefresh, &QPushButton::clicked, this, &TCustForm::BBtnRefreshClick);
    connect(BBtnBatch, &QPushButton::clicked, this, &TCustForm::BBtnBatchClick);
    // Each change of product type re-reads the product names; InitCustomerTab and ClearQuickEntry
    // block this signal while they set the index themselves.
    connect(cmbProductType, &QComboBox::currentIndexChanged, this, &TCustForm::cmbProductTypeChange);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &TCustForm::DBGridEh1DblClick);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    connect(PiAdd, &QAction::triggered, this, &TCustForm::PiAddClick);
    connect(PiModify, &QAction::triggered, this, &TCustForm::PiModifyClick);
}

void TCustForm::buildPanel() {
    auto* fields = new QGridLayout;
    PlacePanelField(fields, Panel1, QStringLiteral("客户卡号："), EdtCustID, 0, 0);
    PlacePanelField(fields, Panel1, QStringLiteral("电         话："), EdtTel, 0, 1);
    PlacePanelField(fields, Panel1, QStringLiteral("客户名称："), EdtCustName, 0, 2);
    PlacePanelField(fields, Panel1, QStringLiteral("客户类型："), cmbCustType, 0, 3);
    PlacePanelField(fields, Panel1, QStringLiteral("地         址："), EdtAddress, 1, 0);
    PlacePanelField(fields, Panel1, QStringLiteral("联系人："), EdtContactName, 1, 1);
    PlacePanelField(fields, Panel1, QStringLiteral("产品类型："), cmbProductType, 1, 2);
    PlacePanelField(fields, Panel1, QStringLiteral("品         名："), cmbPrdtName, 1, 3);
    PlacePanelField(fields, Panel1, QStringLiteral("单         价："), ceOnePrice, 2, 0);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {BBtnSave, BBtnSrcCust, BBtnDelCust, BBtnRefresh, BBtnBatch})
        buttons->addWidget(button);
    buttons->addStretch();
    fields->addLayout(buttons, 2, 2, 1, 6);

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(fields);

    // Tab moves through the fields in panel order and then along the buttons, each widget linked
    // to the next one in this list.
    const QList<QWidget*> order = {EdtCustID,      EdtTel,         EdtCustName, cmbCustType, EdtAddress,
                                   EdtContactName, cmbProductType, cmbPrdtName, ceOnePrice,  BBtnSave,
                                   BBtnSrcCust,    BBtnDelCust,    BBtnRefresh, BBtnBatch};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Only the entry fields get the Enter key handling; the buttons do not.
    WireEnterKey({EdtCustID, EdtTel, EdtCustName, cmbCustType, EdtAddress, EdtContactName, cmbProductType,
                  cmbPrdtName, ceOnePrice});
}

// Must run before the tab is used, since until then the combos are empty and the grid is unread.
void TCustForm::InitCustomerTab() {
    BusyScope busy;
    FillDictCombo(DictParam::CustType, cmbCustType);
    // An empty dictionary leaves the combo with no selection instead of index 0.
    cmbCustType->setCurrentIndex(cmbCustType->count() > 0 ? 0 : -1);
    {
        // Blocked so that filling the combo does not run cmbProductTypeChange outside the try
        // below; it is called explicitly there, so a database error while reading products is
        // shown.
        const QSignalBlocker quiet(cmbProductType);
        FillDictCombo(DictParam::ProductType, cmbProductType);
        cmbProductType->setCurrentIndex(cmbProductType->count() > 0 ? 0 : -1);
    }
    try {
        cmbProductTypeChange();
        ReloadCustomers();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return;
    }
    // Reached only when both reads went through; the first row is then copied into the panel and
    // its orders are requested.
    if (!GridDataSet.isEmpty()) {
        SelectRow(0);
        selectCurrentRow();
    }
}

// Reads the full list in CustID order; loadCustomers marks it as every customer, and the first row
// is selected without being copied into the panel.
void TCustForm::ReloadCustomers() {
    loadCustomers(ReloadSql, true);
    if (!GridDataSet.isEmpty())
        SelectRow(0);
}

// everyCustomer tells refreshOneCustomer whether a single re-read row may be patched in; the flag
// is set only after read returns, so a read that throws leaves the previous value.
void TCustForm::loadCustomers(const QString& sql, bool everyCustomer) {
    BusyScope busy(DBGridEh1);
    // The grid takes the first rows with their columns already set up; the rest follow.
    GridList()->read(sql, [this](DataSet& customers) { setupColumns(customers); });
    listsEveryCustomer_ = everyCustomer;
}

// Runs on the first rows of each read, before the grid shows them.
void TCustForm::setupColumns(DataSet& customers) {
    ApplyDisplayLabels(customers, GridIni::DisplayFile, Section);
    // These columns stay in GridDataSet, so a re-read row still has every column, but the grid
    // does not show them.
    HideFields(customers,
               {QStringLiteral("IsVIP"), QStringLiteral("SettleMode"), QStringLiteral("RegisterDate"),
                QStringLiteral("DeliverFreq"), QStringLiteral("WashFreq"), QStringLiteral("LastDeliverDate"),
                QStringLiteral("LastWashDate"), QStringLiteral("RentBucketAmt"),
                QStringLiteral("RentBucketCount"), QStringLiteral("OweBucketCount"),
                QStringLiteral("BucketAmt"), QStringLiteral("TicketCount"), QStringLiteral("ShipPrice")});
    // Region and CustType hold codes; the grid shows their dictionary names instead.
    SetDictDisplay(customers, QStringLiteral("Region"), DictParam::Region);
    SetDictDisplay(customers, QStringLiteral("CustType"), DictParam::CustType);
    SetMoneyDisplay(customers, QStringLiteral("UnPayAmt"));
}

// Puts the list's reading state or its customer count into the main window's status bar;
// WholeListText chooses between the two fixed texts and the count, which comes from the lambda
// over GridDataSet.
void TCustForm::ShowCustomerCount() {
    const MessageText text(WholeListText(QStringLiteral("客户窗体：正在读取客户信息……"),
                                         QStringLiteral("客户窗体：客户信息没有读完，请刷新"),
                                         [this] { return CustomerCountText(CountCustomers(GridDataSet)); }));
    // text lives until the end of this method, so the parameter it hands to sendMessage stays
    // valid for the whole call.
    sendMessage(window(), WM_SETSTATUSTEXT, 0, text.param());
}

void TCustForm::GridListSettled() {
    // A long list's count arrives with its last row: told when the tab is in front.
    if (isVisible())
        ShowCustomerCount();
}

// Empty when no row is current; otherwise the kind that CustomerKindOfType derives from the row's
// CustType code.
QString TCustForm::CurrentCustomerKind() {
    const int row = CurrentRow();
    return row < 0 ? QString() : CustomerKindOfType(GridDataSet.text(row, QStringLiteral("CustType")));
}

QString TCustForm::CurrentCustomerID() {
    const int row = CurrentRow();
    return row < 0 ? QString() : GridDataSet.text(row, QStringLiteral("CustID"));
}

void TCustForm::DBGridEh1CellClick(int) {
    selectCurrentRow();
}

// Copies the current grid row into the quick-entry panel, leaving product type, name and price as
// they are; without a current row nothing happens.
void TCustForm::selectCurrentRow() {
    const int row = CurrentRow();
    if (row < 0)
        return;
    BusyScope busy;
    EdtCustID->setText(GridDataSet.text(row, QStringLiteral("CustID")));
    EdtTel->setText(GridDataSet.text(row, QStringLiteral("ContactTel")));
    EdtCustName->setText(GridDataSet.text(row, QStringLiteral("CustName")));
    EdtAddress->setText(GridDataSet.text(row, QStringLiteral("CustAddr")));
    EdtContactName->setText(GridDataSet.text(row, QStringLiteral("ContactName")));
    // The stored CustType code is turned back into a combo index through the dictionary.
    cmbCustType->setCurrentIndex(
        DictIndexOfCode(DictParam::CustType, GridDataSet.text(row, QStringLiteral("CustType"))));
    // The order tab is given the ID in the form CustomerKey produces, the same form that saving
    // and deleting use.
    const MessageText custId(CustomerKey(EdtCustID->text()));
    sendMessage(Tabs().OrderForm, WM_REFRESHORDERS, 0, custId.param());
}

// finish() first completes any read still in progress, so a customer in the tail of a long list is
// found; an ID not in the list gives row -1, which goes to SelectRow and leaves the panel
// unchanged.
void TCustForm::locateCustomer(const QString& custId) {
    GridList()->finish();
    const int row = GridDataSet.locate(QStringLiteral("CustID"), custId.trimmed());
    SelectRow(row);
    if (row >= 0)
        selectCurrentRow();
}

// A null custId always reloads the whole table and locates nobody; a given ID is re-read alone
// when possible, otherwise the whole table is read, and that customer is then located.
void TCustForm::refreshCustomers(const QString& custId) {
    ClearQuickEntry();
    // Every save of a customer anywhere ends here: re-reading that one row spares reading the whole
    // table again, which takes about a second at 100,000 customers.
    if (custId.isNull() || !refreshOneCustomer(custId))
        loadCustomers(RefreshSql, true);
    // Located even after a full reload, so the customer is selected and shown in the panel when
    // found.
    if (!custId.isNull())
        locateCustomer(custId);
}

// Returns false, so that the caller reads the whole table, when the grid holds a search result,
// when the pending read cannot be finished, when the customer is no longer stored, or when the
// fresh row's column count differs from the grid's.
bool TCustForm::refreshOneCustomer(const QString& custId) {
    // Patching a row into a search result could add a customer that does not match the search.
    if (!listsEveryCustomer_ || !GridList()->finish())
        return false;
    BusyScope busy(DBGridEh1);
    DataSet fresh;
    DataModule().OpenQuery(fresh,
                           QStringLiteral("Select * from CustInfo where CustID = ") + QuotedTrim(custId));
    // An empty result means the ID is not stored; the full read that follows then drops that
    // customer from the list.
    if (fresh.isEmpty() || fresh.fieldCount() != GridDataSet.fieldCount())
        return false;
    // Looked up by the ID as stored, not as passed; a known customer's row is replaced in place,
    // and an unknown one is appended at the end of the list.
    const int at = GridDataSet.locate(QStringLiteral("CustID"), fresh.text(0, QStringLiteral("CustID")));
    if (at >= 0)
        GridDataSet.setRow(at, fresh.row(0));
    else
        GridDataSet.appendRow(fresh.row(0));
    GridDataSet.setCurrentRow(0);
    return true;
}

// Returns 1 for the two messages handled here, also when a database error was shown, and 0 for any
// other message.
qintptr TCustForm::receiveMessage(int msg, qintptr, qintptr lParam) {
    try {
        switch (msg) {
            case WM_REFRESHCUSTS:
                // lParam 0 means no customer: the null string makes refreshCustomers reload the
                // whole list.
                refreshCustomers(lParam ? MessageText::read(lParam) : QString());
                return 1;
            case WM_LOCATECUST:
                ClearQuickEntry();
                // With an empty list the request only clears the panel.
                if (!GridDataSet.isEmpty())
                    locateCustomer(MessageText::read(lParam));
                return 1;
            default:
                return 0;
        }
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return 1;
    }
}

// Refills the product names for the chosen product type from ProductInfo, converting the shown
// name to a code with the same OrderType lookup that the price-line insert uses; the first name is
// preselected.
void TCustForm::cmbProductTypeChange() {
    cmbPrdtName->clear();
    const QString code = DictCodeOfName(DictParam::OrderType, cmbProductType->currentText());
    DataModule().OpenQuery(
        OtherADO, QStringLiteral("Select * from ProductInfo Where ProductType = ") + QuotedTrim(code));
    for (int row = 0; row < OtherADO.recordCount(); ++row)
        cmbPrdtName->addItem(OtherADO.text(row, QStringLiteral("ProductName")));
    if (cmbPrdtName->count() > 0)
        cmbPrdtName->setCurrentIndex(0);
}

QString TCustForm::currentTypeCode() const {
    return DictCodeOfName(DictParam::CustType, cmbCustType->currentText());
}

// The ID must be non-empty after CustomerKey, and a telephone must be typed; a missing value puts
// the focus on its field and nothing is written.
void TCustForm::BBtnSaveClick() {
    const QString custId = CustomerKey(EdtCustID->text());
    if (custId.isEmpty()) {
        ShowInfo(QStringLiteral("请输入客户编号!"));
        EdtCustID->setFocus();
        return;
    }
    if (EdtTel->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入电话!"));
        EdtTel->setFocus();
        return;
    }
    try {
        // false means the ID already exists: the message has been shown and the list is not
        // re-read.
        if (!insertQuickCustomer())
            return;
    } catch (const DatabaseError& e) {
        ShowError(QStringLiteral("客户信息没有保存：") + e.text());
        return;
    }
    // Saved: a list that cannot be read again is the error box's business, the save stands.
    try {
        ReloadCustomers();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    ShowCustomerCount();
}

// Returns false without writing when the ID is already stored; otherwise it inserts the customer
// and, if given, the price line, and returns true. A DatabaseError from the writes reaches
// BBtnSaveClick, which reports the customer as not saved.
bool TCustForm::insertQuickCustomer() {
    const QString custId = CustomerKey(EdtCustID->text());
    BusyScope busy(DBGridEh1);
    // Checked before the transaction starts.
    if (CustomerExists(DataModule(), custId)) {
        ShowInfo(QStringLiteral("客户编号") + custId + QStringLiteral("已经存在!"));
        return false;
    }
    const QuickCustomer customer{custId,
                                 EdtTel->text(),
                                 EdtCustName->text(),
                                 currentTypeCode(),
                                 EdtAddress->text(),
                                 EdtContactName->text()};
    TDMWater& dm = DataModule();
    RunInTransaction(dm, [&] {
        dm.ExecSql(QuickCustomerInsertSql(customer));
        // A price line is written only when both a product type and a product name are shown; the
        // price is whatever ceOnePrice holds, zero included.
        if (!cmbProductType->currentText().trimmed().isEmpty() &&
            !cmbPrdtName->currentText().trimmed().isEmpty()) {
            const PriceLine line{DictCodeOfName(DictParam::OrderType, cmbProductType->currentText()),
                                 cmbPrdtName->currentText(), Money::fromDouble(ceOnePrice->value()),
                                 QString()};
            dm.ExecSql(PriceLineInsertSql(custId, line));
        }
    });
    return true;
}

void TCustForm::BBtnSrcCustClick() {
    CustomerSearch search;
    search.custId = EdtCustID->text().trimmed();
    search.tel = EdtTel->text().trimmed();
    search.custName = EdtCustName->text().trimmed();
    search.custTypeName = cmbCustType->currentText().trimmed();
    search.custTypeCode = currentTypeCode();
    search.custAddr = EdtAddress->text().trimmed();
    search.contactName = EdtContactName->text().trimmed();
    try {
        loadCustomers(CustomerSearchSql(search), false);
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return;
    }
    ShowCustomerCount();
}

// The question comes before the ID is checked, so with an empty panel the operator is asked first
// and then told to choose a customer.
void TCustForm::BBtnDelCustClick() {
    if (!AskYesNo(QStringLiteral("是否删除当前客户信息?")))
        return;
    const QString custId = CustomerKey(EdtCustID->text());
    if (custId.isEmpty()) {
        ShowInfo(QStringLiteral("请选择需要删除的客户信息"));
        return;
    }
    try {
        deleteCustomer(custId);
    } catch (const DatabaseError& e) {
        ShowError(QStringLiteral("客户信息没有删除：") + e.text());
        return;
    }
    // Deleted: a list that cannot be read again is the error box's business, the deletion stands and
    // the customer leaves the list, so that nobody works on him further.
    try {
        ReloadCustomers();
    } catch (const DatabaseError& e) {
        // The deleted customer is removed from the list in memory instead.
        GridDataSet.deleteRow(GridDataSet.locate(QStringLiteral("CustID"), custId));
        ShowError(e.text());
    }
    ShowCustomerCount();
    ClearQuickEntry();
}

// Removes the customer row and its price lines inside one RunInTransaction call.
void TCustForm::deleteCustomer(const QString& custId) {
    TDMWater& dm = DataModule();
    RunInTransaction(dm, [&] {
        dm.ExecSql(QStringLiteral("Delete from CustInfo where CustID = ") + QuotedTrim(custId));
        dm.ExecSql(PriceLinesDeleteSql(custId));
    });
}

// Clears the entry fields but keeps the customer type; the product type is reset with its signal
// blocked, so the name list is not re-read and only loses its selection.
void TCustForm::ClearQuickEntry() {
    for (QLineEdit* edit : {EdtCustID, EdtTel, EdtCustName, EdtAddress, EdtContactName})
        edit->clear();
    {
        const QSignalBlocker quiet(cmbProductType);
        cmbProductType->setCurrentIndex(-1);
    }
    cmbPrdtName->setCurrentIndex(-1);
    ceOnePrice->setValue(0);
}

// Also clears the customer type, which ClearQuickEntry keeps.
void TCustForm::BBtnRefreshClick() {
    ClearQuickEntry();
    cmbCustType->setCurrentIndex(-1);
}

// Whatever the import did, the status bar count is refreshed afterwards.
void TCustForm::BBtnBatchClick() {
    if (!CustLinks().runBatchImport)
        return;
    CustLinks().runBatchImport(*this);
    ShowCustomerCount();
}

void TCustForm::DBGridEh1DblClick() {
    PiModifyClick();
}

// Opens the modal detail window for the current row; its returned flag is not used here, because
// saves reach this list through refreshCustomers.
void TCustForm::PiModifyClick() {
    const QString custId = CurrentCustomerID();
    if (!custId.isEmpty())
        ShowCustomerForEdit(CustomerKey(custId), this);
}

void TCustForm::PiAddClick() {
    ShowNewCustomer(this);
}
