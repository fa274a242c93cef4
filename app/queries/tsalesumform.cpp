/*
 * Builds the sales query window: a date range, a customer or supplier choice and an optional
 * single water or ticket product. The constructor loads the water and ticket product names. A
 * search clears the grid, then runs one sum statement for each chosen product and appends a row of
 * product, quantity and amount, painting it at once. Only the water names are kept in products_,
 * for the search over all products.
 */
#include "queries/tsalesumform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "queries/summarylists.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {

// Order type codes, used both to list products and to filter the summed orders.
const QString WaterType = QStringLiteral("1");
const QString TicketType = QStringLiteral("3");

QCheckBox* makeCheckBox(const QString& name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("color: white;"));
    return box;
}

}  // namespace

TSaleSumForm::TSaleSumForm(QWidget* parent)
    : TDataBaseForm(parent),
      DTStartDate(MakeDateEdit(QStringLiteral("DTStartDate"), Panel1)),
      DTEndDate(MakeDateEdit(QStringLiteral("DTEndDate"), Panel1)),
      cbWater(makeCheckBox(QStringLiteral("cbWater"), QStringLiteral("饮用水查询："), Panel1)),
      cmbWaterName(MakeComboBox(QStringLiteral("cmbWaterName"), Panel1)),
      cbTicket(makeCheckBox(QStringLiteral("cbTicket"), QStringLiteral("水票查询："), Panel1)),
      cmbTicketName(MakeComboBox(QStringLiteral("cmbTicketName"), Panel1)),
      rbCustomer(MakePanelRadio(QStringLiteral("rbCustomer"), QStringLiteral("客  户"), Panel1)),
      rbSupplyer(MakePanelRadio(QStringLiteral("rbSupplyer"), QStringLiteral("供货商"), Panel1)),
      BBtnSimpleSrc(MakeButton(QStringLiteral("BBtnSimpleSrc"), QStringLiteral("查询"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)) {
    setObjectName(QStringLiteral("SaleSumForm"));
    setWindowTitle(QStringLiteral("销售查询"));
    // Customer is preselected, so the customer-type clause gets true until the user switches.
    rbCustomer->setChecked(true);
    try {
        products_ = SummaryProductNames(WaterType);
        cmbWaterName->addItems(products_);
        // Tickets are sold as orders of the ticket type, so the ticket list holds the ticket products.
        cmbTicketName->addItems(SummaryProductNames(TicketType));
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    // If loading failed a combo may be empty, and index -1 leaves it with no selection.
    cmbWaterName->setCurrentIndex(cmbWaterName->count() > 0 ? 0 : -1);
    cmbTicketName->setCurrentIndex(cmbTicketName->count() > 0 ? 0 : -1);
    InitGridInfo(QStringLiteral("销售信息"));

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(MakePanelLabel(QStringLiteral("开始时间："), Panel1), 0, 0);
    layout->addWidget(DTStartDate, 0, 1);
    layout->addWidget(MakePanelLabel(QStringLiteral("结束时间："), Panel1), 0, 2);
    layout->addWidget(DTEndDate, 0, 3);
    layout->addWidget(rbCustomer, 0, 4);
    layout->addWidget(rbSupplyer, 0, 5);
    layout->addWidget(cbWater, 1, 0);
    layout->addWidget(cmbWaterName, 1, 1);
    layout->addWidget(cbTicket, 1, 2);
    layout->addWidget(cmbTicketName, 1, 3);
    layout->addWidget(BBtnSimpleSrc, 1, 4);
    layout->addWidget(BBtnToExcel, 1, 5);
    layout->setColumnStretch(6, 1);
    resize(760, 480);

    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TSaleSumForm::BBtnSimpleSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TSaleSumForm::BBtnToExcelClick);
}

// The end date is moved one day on and compared with <, so the whole last day counts: 2024-03-01
// to 2024-03-31 becomes OrderDate >= 2024-03-01 and < 2024-04-01. The join to CustInfo lets the
// radio buttons choose the customer type.
QString TSaleSumForm::sumStatement(const QString& product, const QString& orderType) const {
    return QStringLiteral(
               "Select Sum(Orders.Quantity), Sum(Orders.TotalPrice) from Orders, CustInfo where "
               "Orders.OrderDate >= ") +
           DateLiteral(DTStartDate->date()) + QStringLiteral(" and Orders.OrderDate < ") +
           DateLiteral(DTEndDate->date().addDays(1)) + QStringLiteral(" and Orders.ProductName = ") +
           QuotedStr(product) + QStringLiteral(" and Orders.OrderType = ") + QuotedStr(orderType) +
           QStringLiteral(" and Orders.CustID = CustInfo.CustID ") +
           CustTypeClause(QStringLiteral("CustInfo.CustType"), rbCustomer->isChecked());
}

void TSaleSumForm::appendSales(const QString& product, const QString& orderType) {
    DataSet sums;
    // A database error here propagates to the caller's catch, which skips the remaining products.
    DataModule().OpenQuery(sums, sumStatement(product, orderType));
    // Sums over no rows are empty: the product sold nothing.
    const QVariant quantity = sums.isEmpty() ? QVariant() : sums.value(0, 0);
    const QVariant amount = sums.isEmpty() ? QVariant() : sums.value(0, 1);
    // A missing or null sum is replaced by 0 before conversion, so a product with no sales still
    // gets a row with 0 for quantity and amount.
    GridDataSet.appendRow({product,
                           DataSet::convert(quantity.isValid() ? quantity : QVariant(0), FieldKind::Integer),
                           DataSet::convert(amount.isValid() ? amount : QVariant(0), FieldKind::Money)});
    PaintRowsSoFar();
}

void TSaleSumForm::BBtnSimpleSrcClick() {
    GridDataSet.clearRows();
    try {
        // The grid keeps drawing: each row shows as soon as its sum is in.
        BusyScope busy;
        // The water box wins when both boxes are checked; with neither, every water product is
        // summed and ticket products are left out.
        if (cbWater->isChecked())
            appendSales(cmbWaterName->currentText().trimmed(), WaterType);
        else if (cbTicket->isChecked())
            appendSales(cmbTicketName->currentText().trimmed(), TicketType);
        else
            for (const QString& product : products_)
                appendSales(product.trimmed(), WaterType);
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    // Runs after a failure too, so the rows appended before it are laid out.
    GridLayoutChanged();
}

void TSaleSumForm::BBtnToExcelClick() {
    ExportGridRows();
}

void OpenSalesQuery(QWidget* parent) {
    TSaleSumForm form(parent);
    RunModal(form);
}
