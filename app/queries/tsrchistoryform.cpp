/*
 * Shows a modal order history window. The constructor builds the criteria panel and the grid, and
 * cmbProductTypeChange reloads the product names whenever the type changes. BBtnSimpleSrcClick
 * runs the SQL that Statement joins from every filled criterion, then relabels the grid columns.
 * The grid layout and the column labels share one ini section, GridSection, so both are set up
 * from the same name.
 */
#include "queries/tsrchistoryform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/dictionaries.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {
// Names the section used both by InitGridInfo and by ApplyDisplayLabels, so the saved grid layout
// and the column captions stay paired.
const QString GridSection = QStringLiteral("订单信息");
}

TSrcHistoryForm::TSrcHistoryForm(QWidget* parent)
    : TDataBaseForm(parent),
      DTStartDate(MakeDateEdit(QStringLiteral("DTStartDate"), Panel1)),
      DTEndDate(MakeDateEdit(QStringLiteral("DTEndDate"), Panel1)),
      EdtCustID(MakeLineEdit(QStringLiteral("EdtCustID"), 14, Panel1)),
      EdtTel(MakeLineEdit(QStringLiteral("EdtTel"), 30, Panel1)),
      EdtCustName(MakeLineEdit(QStringLiteral("EdtCustName"), 50, Panel1)),
      EdtAddress(MakeLineEdit(QStringLiteral("EdtAddress"), 100, Panel1)),
      EdtContactName(MakeLineEdit(QStringLiteral("EdtContactName"), 30, Panel1)),
      cmbProductType(MakeComboBox(QStringLiteral("cmbProductType"), Panel1)),
      cmbPrdtName(MakeComboBox(QStringLiteral("cmbPrdtName"), Panel1)),
      BBtnSimpleSrc(MakeButton(QStringLiteral("BBtnSimpleSrc"), QStringLiteral("查询"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)) {
    setObjectName(QStringLiteral("SrcHistoryForm"));
    setWindowTitle(QStringLiteral("查询历史"));
    cmbProductType->setEditable(true);
    cmbPrdtName->setEditable(true);
    InitGridInfo(GridSection);
    // Runs once here, before any query, and again after each successful query in
    // BBtnSimpleSrcClick.
    setUpColumns();

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(8, 8, 8, 8);
    PlacePanelField(layout, Panel1, QStringLiteral("开始日期："), DTStartDate, 0, 0);
    PlacePanelField(layout, Panel1, QStringLiteral("结束日期："), DTEndDate, 0, 1);
    PlacePanelField(layout, Panel1, QStringLiteral("客户卡号："), EdtCustID, 0, 2);
    PlacePanelField(layout, Panel1, QStringLiteral("电     话："), EdtTel, 1, 0);
    PlacePanelField(layout, Panel1, QStringLiteral("客户名称："), EdtCustName, 1, 1);
    PlacePanelField(layout, Panel1, QStringLiteral("地     址："), EdtAddress, 1, 2);
    PlacePanelField(layout, Panel1, QStringLiteral("联系人："), EdtContactName, 2, 0);
    PlacePanelField(layout, Panel1, QStringLiteral("产品类型："), cmbProductType, 2, 1);
    PlacePanelField(layout, Panel1, QStringLiteral("品     名："), cmbPrdtName, 2, 2);
    layout->addWidget(BBtnSimpleSrc, 0, 6);
    layout->addWidget(BBtnToExcel, 1, 6);
    layout->setColumnStretch(7, 1);
    resize(1000, 560);

    FillDictCombo(DictParam::ProductType, cmbProductType);
    // The connect below comes later, so selecting the first type here does not reach
    // cmbProductTypeChange; it is called by hand to load that type's product names.
    cmbProductType->setCurrentIndex(cmbProductType->count() > 0 ? 0 : -1);
    cmbProductTypeChange();

    WireEnterKey({DTStartDate, DTEndDate, EdtCustID, EdtTel, EdtCustName, EdtAddress, EdtContactName,
                  cmbProductType, cmbPrdtName});
    connect(cmbProductType, &QComboBox::currentIndexChanged, this, &TSrcHistoryForm::cmbProductTypeChange);
    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TSrcHistoryForm::BBtnSimpleSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TSrcHistoryForm::BBtnToExcelClick);
}

// Empties the product name list and refills it from the ProductInfo rows of the chosen type. A
// database error is shown and leaves the list empty, and the first name, if any, is selected at
// the end.
void TSrcHistoryForm::cmbProductTypeChange() {
    cmbPrdtName->clear();
    const QString code = DictCodeOfName(DictParam::OrderType, cmbProductType->currentText());
    try {
        DataSet rows;
        DataModule().OpenQuery(
            rows, QStringLiteral("Select * from ProductInfo Where ProductType = ") + QuotedTrim(code));
        for (int row = 0; row < rows.recordCount(); ++row)
            cmbPrdtName->addItem(rows.text(row, QStringLiteral("ProductName")));
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    cmbPrdtName->setCurrentIndex(cmbPrdtName->count() > 0 ? 0 : -1);
}

QString TSrcHistoryForm::Statement() const {
    // The end bound is the day after DTEndDate with a strict less-than, so orders at any time of
    // the end day count: an end date D gives OrderDate < D+1.
    QString sql = QStringLiteral("Select * from Orders Where OrderDate >= ") +
                  DateLiteral(DTStartDate->date()) + QStringLiteral(" and OrderDate < ") +
                  DateLiteral(DTEndDate->date().addDays(1));
    // Each non-blank text edit adds one LIKE clause on its trimmed text and blank ones add
    // nothing, so with all of them empty only the date range filters.
    const QList<QPair<QLineEdit*, QString>> fields{
        {EdtCustID, QStringLiteral(" and CustID like ")},
        {EdtTel, QStringLiteral(" and CustTel like ")},
        {EdtCustName, QStringLiteral(" and CustName like ")},
        {EdtAddress, QStringLiteral(" and CustAddr like ")},
        {EdtContactName, QStringLiteral(" and ContactName like ")}};
    for (const auto& [edit, clause] : fields)
        if (!edit->text().trimmed().isEmpty())
            sql += clause + LikePattern(edit->text().trimmed());
    if (!cmbProductType->currentText().isEmpty())
        sql += QStringLiteral(" and OrderType = ") +
               QuotedStr(DictCodeOfName(DictParam::ProductType, cmbProductType->currentText()));
    // A blank product name means any product; otherwise the match is exact, not a pattern.
    if (!cmbPrdtName->currentText().trimmed().isEmpty())
        sql += QStringLiteral(" and ProductName = ") + QuotedTrim(cmbPrdtName->currentText());
    return sql;
}

void TSrcHistoryForm::BBtnSimpleSrcClick() {
    // Each new result set needs its labels and dictionary displays again, so setUpColumns runs
    // after every successful query; a false result skips it.
    if (!OpenGridQuery(Statement()))
        return;
    setUpColumns();
}

void TSrcHistoryForm::setUpColumns() {
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, GridSection);
    SetDictDisplay(GridDataSet, QStringLiteral("OrderType"), DictParam::OrderType);
    SetOrderMoneyDisplay(GridDataSet);
    SetDictDisplay(GridDataSet, QStringLiteral("SettleStatus"), DictParam::SettleStatus);
    SetDictDisplay(GridDataSet, QStringLiteral("SettleMode"), DictParam::SettleMode);
    SetYesNoDisplay(GridDataSet, QStringLiteral("IsWashMachine"));
    GridLayoutChanged();
}

void TSrcHistoryForm::BBtnToExcelClick() {
    ExportGridRows();
}

// The form is a local, so it lasts only until RunModal returns.
void OpenOrderHistory(QWidget* parent) {
    TSrcHistoryForm form(parent);
    RunModal(form);
}
