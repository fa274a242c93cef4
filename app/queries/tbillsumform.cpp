/*
 * A modal window that lists orders between two dates for either customers or suppliers. The list
 * is filtered by one chosen field, and totals are shown under the search row. The condition box
 * decides which of three value editors is visible and what fieldCondition adds. SimpleStatement
 * joins that piece with the date range and the customer-type clause. After each fill,
 * ReSetDataSetInfo reapplies captions, hidden columns, dictionary and money display and the ticked
 * boxes, and ShowBillTotals recounts the labels from GridDataSet's rows.
 */
#include "queries/tbillsumform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "clock.h"
#include "config/dictionaries.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "queries/shownfields.h"
#include "queries/tdetlsrcsetform.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {

// The same section names the grid's saved settings in InitGridInfo and the captions read by
// ApplyDisplayLabels.
const QString GridSection = QStringLiteral("订单信息");

// Column name and caption of each box, in shown order; the static list is built on first use and
// shared by every window.
const QList<QPair<QString, QString>>& shownFields() {
    static const QList<QPair<QString, QString>> boxes{
        {"OrderID", "单据号"},         {"OrderType", "单据类别"},
        {"SettleStatus", "付款状况"},  {"CustID", "客户卡号"},
        {"CustName", "客户名称"},      {"CustTel", "客户电话"},
        {"CustAddr", "送水地址"},      {"SettleMode", "结算方式"},
        {"OrderDate", "单据日期"},     {"ProductName", "品名"},
        {"Quantity", "数量"},          {"OnePrice", "价格"},
        {"TotalPrice", "金额"},        {"ReturnBuckets", "回空桶数"},
        {"OweBuckets", "欠桶数"},      {"RentAmount", "桶押金"},
        {"DeliverName", "送货人"},     {"ShipSalary", "送水提成"},
        {"IsWashMachine", "是否洗机"}, {"Memo", "备注"},
        {"RentBuckets", "押桶数"}};
    return boxes;
}

}  // namespace

TBillSumForm::TBillSumForm(QWidget* parent)
    : TDataBaseForm(parent),
      rbCustomer(MakePanelRadio(QStringLiteral("rbCustomer"), QStringLiteral("客  户"), Panel1)),
      rbSupplyer(MakePanelRadio(QStringLiteral("rbSupplyer"), QStringLiteral("供货商"), Panel1)),
      DTStartDate(MakeDateEdit(QStringLiteral("DTStartDate"), Panel1)),
      DTEndDate(MakeDateEdit(QStringLiteral("DTEndDate"), Panel1)),
      cmbSelectItem(MakeComboBox(QStringLiteral("cmbSelectItem"), Panel1)),
      EdtValue(MakeLineEdit(QStringLiteral("EdtValue"), 100, Panel1)),
      cmbValue(MakeComboBox(QStringLiteral("cmbValue"), Panel1)),
      ceValue(MakeWholeNumberEdit(QStringLiteral("ceValue"), Panel1)),
      BBtnSimpleSrc(MakeButton(QStringLiteral("BBtnSimpleSrc"), QStringLiteral("查询"), Panel1)),
      BBtnDetlSrc(MakeButton(QStringLiteral("BBtnDetlSrc"), QStringLiteral("详细查询"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)),
      LblTitle(MakePanelLabel(QStringLiteral("单 据 明 细"), Panel1, QStringLiteral("LblTitle"))),
      LblDate(MakePanelLabel(SqlDate(Today()), Panel1, QStringLiteral("LblDate"))),
      LblBillCount(MakePanelLabel({}, Panel1, QStringLiteral("LblBillCount"))),
      LblQuantity(MakePanelLabel({}, Panel1, QStringLiteral("LblQuantity"))),
      LblTotalPrice(MakePanelLabel({}, Panel1, QStringLiteral("LblTotalPrice"))),
      LblReturnBuckets(MakePanelLabel({}, Panel1, QStringLiteral("LblReturnBuckets"))),
      LblOweBuckets(MakePanelLabel({}, Panel1, QStringLiteral("LblOweBuckets"))),
      LblRentBuckets(MakePanelLabel({}, Panel1, QStringLiteral("LblRentBuckets"))),
      LblRentAmount(MakePanelLabel({}, Panel1, QStringLiteral("LblRentAmount"))),
      LblShipSalary(MakePanelLabel({}, Panel1, QStringLiteral("LblShipSalary"))) {
    setObjectName(QStringLiteral("BillSumForm"));
    setWindowTitle(QStringLiteral("单据明细查询"));
    InitGridInfo(GridSection);
    // buildPanel fills ShownFieldBoxes, which ReSetDataSetInfo and the connect loop below both
    // read, so it must run first.
    buildPanel();
    rbCustomer->setChecked(true);
    cmbValue->setEditable(false);
    cmbSelectItem->addItems({QStringLiteral("单据号"), QStringLiteral("单据类别"), QStringLiteral("付款情况"),
                             QStringLiteral("结算方式"), QStringLiteral("卡号"), QStringLiteral("客户名称"),
                             QStringLiteral("来电电话"), QStringLiteral("品名"), QStringLiteral("送货人")});
    // Applied before any search, so the total labels carry their captions from the start.
    ReSetDataSetInfo();
    ShowBillTotals();
    // addItems already made item 0 current, so setCurrentIndex(0) emits nothing; the direct call
    // that follows sets up the editors for it.
    connect(cmbSelectItem, &QComboBox::currentIndexChanged, this, &TBillSumForm::cmbSelectItemChange);
    cmbSelectItem->setCurrentIndex(0);
    cmbSelectItemChange();

    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TBillSumForm::BBtnSimpleSrcClick);
    connect(BBtnDetlSrc, &QPushButton::clicked, this, &TBillSumForm::BBtnDetlSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TBillSumForm::BBtnToExcelClick);
    // Each box changes only its own column, at once, without a new search.
    for (QCheckBox* box : ShownFieldBoxes)
        connect(box, &QCheckBox::clicked, this, [this, box] { cbOrderIDClick(box); });
}

// All three value editors sit in the search row; cmbSelectItemChange leaves only one of them
// visible.
void TBillSumForm::buildPanel() {
    LayOutQueryPanel(Panel1, LblTitle, LblDate,
                     {rbCustomer, rbSupplyer, MakePanelLabel(QStringLiteral("开始日期："), Panel1),
                      DTStartDate, MakePanelLabel(QStringLiteral("结束日期："), Panel1), DTEndDate,
                      MakePanelLabel(QStringLiteral("条件选项："), Panel1), cmbSelectItem, EdtValue, cmbValue,
                      ceValue, BBtnSimpleSrc, BBtnDetlSrc, BBtnToExcel},
                     MakeShownFieldsFrame(shownFields(), Panel1, &ShownFieldBoxes),
                     {LblBillCount, LblQuantity, LblTotalPrice, LblReturnBuckets, LblOweBuckets,
                      LblRentBuckets, LblRentAmount, LblShipSalary});
    resize(1000, 620);
}

// Clears all three editors and refills the list for list fields. It then shows the spin box for
// 单据号, the line edit for card, name and phone, and the list for every other field.
void TBillSumForm::cmbSelectItemChange() {
    EdtValue->clear();
    cmbValue->clear();
    ceValue->setValue(1);
    const QString field = cmbSelectItem->currentText();
    try {
        if (field == QStringLiteral("单据类别")) {
            FillDictCombo(DictParam::OrderType, cmbValue);
        } else if (field == QStringLiteral("付款情况")) {
            FillDictCombo(DictParam::SettleStatus, cmbValue);
        } else if (field == QStringLiteral("结算方式")) {
            FillDictCombo(DictParam::SettleMode, cmbValue);
        } else if (field == QStringLiteral("品名") || field == QStringLiteral("送货人")) {
            DataSet names;
            const bool products = field == QStringLiteral("品名");
            // Product names come from the single ProductType given here; employee names come from
            // every employee row.
            DataModule().OpenQuery(
                names, products ? QStringLiteral("Select * from ProductInfo where ProductType = ") +
                                      QuotedStr(QStringLiteral("1"))
                                : QStringLiteral("Select * from EmployeeInfo "));
            for (int row = 0; row < names.recordCount(); ++row)
                cmbValue->addItem(names.text(
                    row, products ? QStringLiteral("ProductName") : QStringLiteral("EmployeeName")));
        }
    } catch (const DatabaseError& e) {
        // A failed read shows its text and leaves the list partly or wholly empty, but the editors
        // are still switched below.
        ShowError(e.text());
    }
    // No entry starts chosen, and the list is not editable, so fieldCondition adds nothing until
    // the user picks one.
    cmbValue->setCurrentIndex(-1);
    const bool number = field == QStringLiteral("单据号");
    const bool text = field == QStringLiteral("卡号") || field == QStringLiteral("客户名称") ||
                      field == QStringLiteral("来电电话");
    ceValue->setVisible(number);
    EdtValue->setVisible(text);
    cmbValue->setVisible(!number && !text);
}

// Every piece starts with " and ", because SimpleStatement appends it after the date range. An
// empty or zero value gives no piece, and the search then covers the date range alone.
QString TBillSumForm::fieldCondition() const {
    const QString field = cmbSelectItem->currentText();
    // A value of 1205 gives " and Orders.OrderID = 1205"; 0 gives nothing.
    if (field == QStringLiteral("单据号"))
        return ceValue->value() != 0
                   ? QStringLiteral(" and Orders.OrderID = ") + QString::number(ceValue->value())
                   : QString();
    const QString typed = EdtValue->text().trimmed();
    if (field == QStringLiteral("卡号"))
        return typed.isEmpty() ? QString() : QStringLiteral(" and Orders.CustID = ") + QuotedStr(typed);
    if (field == QStringLiteral("客户名称"))
        return typed.isEmpty() ? QString()
                               : QStringLiteral(" and Orders.CustName like ") + LikePattern(typed);
    if (field == QStringLiteral("来电电话"))
        return typed.isEmpty() ? QString() : QStringLiteral(" and Orders.CustTel like ") + LikePattern(typed);
    const QString chosen = cmbValue->currentText().trimmed();
    if (chosen.isEmpty())
        return {};
    // These columns store codes, so the shown name is translated through the dictionary before it
    // is quoted.
    if (field == QStringLiteral("单据类别"))
        return QStringLiteral(" and Orders.OrderType = ") +
               QuotedStr(DictCodeOfName(DictParam::OrderType, chosen));
    if (field == QStringLiteral("付款情况"))
        return QStringLiteral(" and Orders.SettleStatus = ") +
               QuotedStr(DictCodeOfName(DictParam::SettleStatus, chosen));
    if (field == QStringLiteral("结算方式"))
        return QStringLiteral(" and Orders.SettleMode = ") +
               QuotedStr(DictCodeOfName(DictParam::SettleMode, chosen));
    // Product and deliverer use a contains match on the name the order row itself holds.
    if (field == QStringLiteral("品名"))
        return QStringLiteral(" and Orders.ProductName like ") + LikePattern(chosen);
    if (field == QStringLiteral("送货人"))
        return QStringLiteral(" and Orders.DeliverName like ") + LikePattern(chosen);
    return {};
}

// The end date becomes exclusive by comparing with the next day, so an order at any time on the
// end date counts. The join to CustInfo lets the type clause tell customers from suppliers.
QString TBillSumForm::SimpleStatement() const {
    return BillColumnsFromOrders() + QStringLiteral(" where Orders.OrderDate >= ") +
           DateLiteral(DTStartDate->date()) + QStringLiteral(" and Orders.OrderDate < ") +
           DateLiteral(DTEndDate->date().addDays(1)) + fieldCondition() +
           QStringLiteral(" and Orders.CustID = CustInfo.CustID") +
           CustTypeClause(QStringLiteral("CustInfo.CustType"), rbCustomer->isChecked());
}

// The callback passed in recomputes the totals whenever it is called. On false nothing more is
// done; otherwise display settings are reapplied to the new result and the first row is selected.
void TBillSumForm::BBtnSimpleSrcClick() {
    if (!OpenGridQuery(SimpleStatement(), {}, [this](bool) { ShowBillTotals(); }))
        return;
    ReSetDataSetInfo();
    ShowBillTotals();
    if (!GridDataSet.isEmpty())
        SelectRow(0);
}

void TBillSumForm::BBtnDetlSrcClick() {
    // The detailed search fills the grid itself: the simple search's rows still coming would join it.
    GridList()->finish();
    // "C" or "S" passes the radio choice to the dialog, and the lambda recomputes the totals when
    // the dialog calls it. Settings are reapplied afterwards whatever the dialog did.
    OpenBillConditions(
        GridDataSet, rbCustomer->isChecked() ? QStringLiteral("C") : QStringLiteral("S"),
        [this] { ShowBillTotals(); }, this);
    ReSetDataSetInfo();
    if (!GridDataSet.isEmpty())
        SelectRow(0);
}

void TBillSumForm::BBtnToExcelClick() {
    ExportGridRows();
}

// HideFields hides its nine columns on every refill, and ApplyShownFields can only hide more. A
// hidden column such as CustID therefore shows again only when its box is clicked.
void TBillSumForm::ReSetDataSetInfo() {
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, GridSection);
    HideFields(GridDataSet,
               {QStringLiteral("CustID"), QStringLiteral("CustTel"), QStringLiteral("CustAddr"),
                QStringLiteral("ContactName"), QStringLiteral("ReturnBuckets"), QStringLiteral("OweBuckets"),
                QStringLiteral("SettleMode"), QStringLiteral("RentBuckets"), QStringLiteral("RentAmount")});
    SetDictDisplay(GridDataSet, QStringLiteral("OrderType"), DictParam::OrderType);
    SetDictDisplay(GridDataSet, QStringLiteral("SettleStatus"), DictParam::SettleStatus);
    SetDictDisplay(GridDataSet, QStringLiteral("SettleMode"), DictParam::SettleMode);
    SetYesNoDisplay(GridDataSet, QStringLiteral("IsWashMachine"));
    SetOrderMoneyDisplay(GridDataSet);
    ApplyShownFields(GridDataSet, ShownFieldBoxes);
    GridLayoutChanged();
}

// TotalPrice counts for every row, but quantity, buckets, deposit and commission count only for
// rows whose OrderType text is "1". For example, take row A (type "1", quantity 3, 30) and row B
// (type "2", quantity 2, 20). This gives a bill count of 2, an amount of 50 and a quantity of 3.
void TBillSumForm::ShowBillTotals() {
    Money totalPrice, rentAmount, shipSalary;
    qlonglong quantity = 0, returnBuckets = 0, oweBuckets = 0, rentBuckets = 0;
    for (int row = 0; row < GridDataSet.recordCount(); ++row) {
        totalPrice += GridDataSet.money(row, QStringLiteral("TotalPrice"));
        if (GridDataSet.text(row, QStringLiteral("OrderType")) != QLatin1String("1"))
            continue;
        quantity += GridDataSet.integer(row, QStringLiteral("Quantity"));
        returnBuckets += GridDataSet.integer(row, QStringLiteral("ReturnBuckets"));
        oweBuckets += GridDataSet.integer(row, QStringLiteral("OweBuckets"));
        rentBuckets += GridDataSet.integer(row, QStringLiteral("RentBuckets"));
        rentAmount += GridDataSet.money(row, QStringLiteral("RentAmount"));
        shipSalary += GridDataSet.money(row, QStringLiteral("ShipSalary"));
    }
    LblBillCount->setText(QStringLiteral("单据总数：") +
                          WholeListFigure(QString::number(GridDataSet.recordCount())));
    LblQuantity->setText(QStringLiteral("销售桶数：") + WholeListFigure(QString::number(quantity)));
    LblTotalPrice->setText(QStringLiteral("金额合计：") + WholeListFigure(ShortestDecimal(totalPrice)));
    LblReturnBuckets->setText(QStringLiteral("收回空桶总数：") +
                              WholeListFigure(QString::number(returnBuckets)));
    LblOweBuckets->setText(QStringLiteral("欠桶总数：") + WholeListFigure(QString::number(oweBuckets)));
    LblRentBuckets->setText(QStringLiteral("押桶总数：") + WholeListFigure(QString::number(rentBuckets)));
    LblRentAmount->setText(QStringLiteral("桶押金合计：") + WholeListFigure(ShortestDecimal(rentAmount)));
    LblShipSalary->setText(QStringLiteral("送水提成合计：") + WholeListFigure(ShortestDecimal(shipSalary)));
}

// Serves every shown-field box, not only OrderID's. The box's name without "cb" names the column,
// and a column missing from the data set is left alone.
void TBillSumForm::cbOrderIDClick(QCheckBox* box) {
    if (Field* field = GridDataSet.findField(box->objectName().mid(2))) {
        field->visible = box->isChecked();
        GridLayoutChanged();
    }
}

// The form lives on the stack and is destroyed as soon as RunModal returns.
void OpenBillQuery(QWidget* parent) {
    TBillSumForm form(parent);
    RunModal(form);
}
