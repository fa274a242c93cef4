/*
 * Builds the delivery query window: deliverer, product, date range and a customer or supplier
 * choice over orders of type "1". A search composes one statement from the filled fields and hands
 * it to the form's grid query, together with a callback that fills the disabled total box. It then
 * relabels and hides columns and selects the first row. The column setup runs once at construction
 * and again after every successful search. Export passes the grid rows on.
 */
#include "queries/tserversumform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "config/dictionaries.h"
#include "data/databaseerror.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "queries/summarylists.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {

// An empty list, as after a failed load, leaves the combo with no selection.
void fillNames(QComboBox* combo, const QStringList& names) {
    combo->addItems(names);
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

}  // namespace

TServerSumForm::TServerSumForm(QWidget* parent)
    : TDataBaseForm(parent),
      cmbSender(MakeComboBox(QStringLiteral("cmbSender"), Panel1)),
      cmbProductName(MakeComboBox(QStringLiteral("cmbProductName"), Panel1)),
      DTStartDate(MakeDateEdit(QStringLiteral("DTStartDate"), Panel1)),
      DTEndDate(MakeDateEdit(QStringLiteral("DTEndDate"), Panel1)),
      rbCustomer(MakePanelRadio(QStringLiteral("rbCustomer"), QStringLiteral("客  户"), Panel1)),
      rbSupplyer(MakePanelRadio(QStringLiteral("rbSupplyer"), QStringLiteral("供货商"), Panel1)),
      ceSumCount(MakeMoneyEdit(QStringLiteral("ceSumCount"), Panel1)),
      BBtnSrc(MakeButton(QStringLiteral("BBtnSrc"), QStringLiteral("查询"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)) {
    setObjectName(QStringLiteral("ServerSumForm"));
    setWindowTitle(QStringLiteral("送水查询"));
    // Editable so the user can clear them; a blank field drops that filter from the statement.
    cmbSender->setEditable(true);
    cmbProductName->setEditable(true);
    // The box shows Quantity values summed as whole numbers, so no decimals are needed.
    ceSumCount->setDecimals(0);
    // Display only: the search writes it.
    ceSumCount->setEnabled(false);
    rbCustomer->setChecked(true);
    try {
        fillNames(cmbSender, SummaryEmployeeNames());
        fillNames(cmbProductName, SummaryProductNames(QStringLiteral("1")));
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    InitGridInfo(QStringLiteral("订单信息"));
    setUpColumns();

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(MakePanelLabel(QStringLiteral("送水人员："), Panel1), 0, 0);
    layout->addWidget(cmbSender, 0, 1);
    layout->addWidget(MakePanelLabel(QStringLiteral("品名："), Panel1), 0, 2);
    layout->addWidget(cmbProductName, 0, 3);
    layout->addWidget(rbCustomer, 0, 4);
    layout->addWidget(rbSupplyer, 0, 5);
    layout->addWidget(BBtnSrc, 0, 6);
    layout->addWidget(BBtnToExcel, 0, 7);
    layout->addWidget(MakePanelLabel(QStringLiteral("起始日期："), Panel1), 1, 0);
    layout->addWidget(DTStartDate, 1, 1);
    layout->addWidget(MakePanelLabel(QStringLiteral("结束日期："), Panel1), 1, 2);
    layout->addWidget(DTEndDate, 1, 3);
    layout->addWidget(MakePanelLabel(QStringLiteral("送水总数："), Panel1), 1, 4);
    layout->addWidget(ceSumCount, 1, 5);
    layout->setColumnStretch(8, 1);
    resize(960, 540);

    WireEnterKey({cmbSender, cmbProductName, DTStartDate, DTEndDate});
    connect(BBtnSrc, &QPushButton::clicked, this, &TServerSumForm::BBtnSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TServerSumForm::BBtnToExcelClick);
}

// The deliverer and product filters are added only when their trimmed text is non-empty, but the
// untrimmed text is what gets quoted. The end date moves one day on and is compared with <, so
// orders anywhere on the end date count.
QString TServerSumForm::Statement() const {
    QString sql = QStringLiteral(
                      "Select Orders.OrderID, Orders.OrderDate, Orders.OrderType, Orders.CustID, "
                      "Orders.CustName, Orders.CustTel, Orders.CustAddr, Orders.ContactName, "
                      "Orders.ProductName, Orders.Quantity, Orders.OnePrice, "
                      "Orders.TotalPrice, Orders.BackBucketType, Orders.ReturnBuckets, "
                      "Orders.OweBuckets, Orders.SettleStatus, Orders.SettleMode, "
                      "Orders.DeliverName, Orders.IsWashMachine, Orders.ShipSalary, "
                      "Orders.Memo, Orders.RentBuckets, Orders.RentAmount, "
                      "Orders.SettleDate, Orders.CostID from Orders, CustInfo "
                      " where Orders.OrderType = ") +
                  QuotedStr(QStringLiteral("1"));
    if (!cmbSender->currentText().trimmed().isEmpty())
        sql += QStringLiteral(" and Orders.DeliverName = ") + QuotedStr(cmbSender->currentText());
    if (!cmbProductName->currentText().trimmed().isEmpty())
        sql += QStringLiteral(" and Orders.ProductName = ") + QuotedStr(cmbProductName->currentText());
    return sql + QStringLiteral(" and Orders.OrderDate >= ") + DateLiteral(DTStartDate->date()) +
           QStringLiteral(" and Orders.OrderDate < ") + DateLiteral(DTEndDate->date().addDays(1)) +
           QStringLiteral(" and Orders.CustID = CustInfo.CustID") +
           CustTypeClause(QStringLiteral("CustInfo.CustType"), rbCustomer->isChecked());
}

void TServerSumForm::BBtnSrcClick() {
    ceSumCount->setValue(0);
    // The sum shows only for the whole list; 0 meanwhile, as before a search.
    const auto showSum = [this](bool complete) {
        qlonglong buckets = 0;
        for (int row = 0; complete && row < GridDataSet.recordCount(); ++row)
            buckets += GridDataSet.integer(row, QStringLiteral("Quantity"));
        ceSumCount->setValue(double(buckets));
    };
    // On failure the columns are not set up again and no row is selected; the total box stays as
    // the callback or the reset left it.
    if (!OpenGridQuery(Statement(), {}, showSum))
        return;
    setUpColumns();
    // Row 0 is selected only when rows exist, so an empty result selects nothing.
    if (!GridDataSet.isEmpty())
        SelectRow(0);
}

void TServerSumForm::setUpColumns() {
    // The section name ends in a space and is used as it stands.
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, QStringLiteral("订单信息 "));
    // These columns are still fetched by the statement.
    HideFields(GridDataSet,
               {QStringLiteral("OrderType"), QStringLiteral("CustAddr"), QStringLiteral("ContactName"),
                QStringLiteral("SettleMode"), QStringLiteral("RentBuckets"), QStringLiteral("RentAmount"),
                QStringLiteral("IsWashMachine"), QStringLiteral("Memo"), QStringLiteral("SettleDate")});
    SetOrderMoneyDisplay(GridDataSet);
    SetDictDisplay(GridDataSet, QStringLiteral("SettleStatus"), DictParam::SettleStatus);
    // Called last so the grid picks up the labels, hidden columns and display settings set above.
    GridLayoutChanged();
}

void TServerSumForm::BBtnToExcelClick() {
    ExportGridRows();
}

void OpenDeliveryQuery(QWidget* parent) {
    TServerSumForm form(parent);
    RunModal(form);
}
