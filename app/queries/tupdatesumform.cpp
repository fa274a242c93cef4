/*
 * Shows a modal window of customers overdue for a machine wash or a delivery by at least a chosen
 * number of days. Statement builds the query from the radio choice and the day count. setUpColumns
 * relabels and hides columns after each query, and rbWashClick shows only the date and interval
 * columns of the chosen kind.
 */
#include "queries/tupdatesumform.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "clock.h"
#include "config/dictionaries.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

TUpdateSumForm::TUpdateSumForm(QWidget* parent)
    : TDataBaseForm(parent),
      ceDayCount(MakeWholeNumberEdit(QStringLiteral("ceDayCount"), Panel1)),
      rbWash(MakePanelRadio(QStringLiteral("rbWash"), QStringLiteral("洗机超期"), Panel1)),
      rbServer(MakePanelRadio(QStringLiteral("rbServer"), QStringLiteral("送水超期"), Panel1)),
      BBtnSrc(MakeButton(QStringLiteral("BBtnSrc"), QStringLiteral("查询"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)) {
    setObjectName(QStringLiteral("UpdateSumForm"));
    setWindowTitle(QStringLiteral("超期查询"));
    // It is checked before setUpColumns, whose call to rbWashClick then shows the wash columns
    // first.
    rbWash->setChecked(true);
    InitGridInfo(QStringLiteral("客户信息"));
    setUpColumns();

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(MakePanelLabel(QStringLiteral("超期天数："), Panel1), 0, 0);
    layout->addWidget(ceDayCount, 0, 1);
    layout->addWidget(rbWash, 0, 2);
    layout->addWidget(rbServer, 0, 3);
    layout->addWidget(BBtnSrc, 0, 4);
    layout->addWidget(BBtnToExcel, 0, 5);
    layout->setColumnStretch(6, 1);
    resize(900, 520);

    // toggled fires when rbWash loses its check as well as when it gains it, so choosing rbServer
    // also reaches rbWashClick while the two radios are exclusive.
    connect(rbWash, &QRadioButton::toggled, this, &TUpdateSumForm::rbWashClick);
    connect(BBtnSrc, &QPushButton::clicked, this, &TUpdateSumForm::BBtnSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TUpdateSumForm::BBtnToExcelClick);
}

// Example: with wash chosen and ceDayCount at 3, a customer with WashFreq 30 is listed once today
// minus LastWashDate is 33 days or more.
QString TUpdateSumForm::Statement() const {
    const bool wash = rbWash->isChecked();
    // The literal minus a date column is a difference in days; a blank date makes it empty, so no row.
    return QStringLiteral("Select * from CustInfo where (") + DateLiteral(Today()) +
           (wash ? QStringLiteral("- LastWashDate ) >= (WashFreq + ")
                 : QStringLiteral("- LastDeliverDate ) >= (DeliverFreq + ")) +
           QString::number(ceDayCount->value()) + QStringLiteral(")");
}

void TUpdateSumForm::BBtnSrcClick() {
    if (!OpenGridQuery(Statement()))
        return;
    setUpColumns();
}

void TUpdateSumForm::setUpColumns() {
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, QStringLiteral("客户信息"));
    // These columns stay hidden in both modes; the four date and interval columns are handled by
    // rbWashClick.
    HideFields(GridDataSet,
               {QStringLiteral("IsVIP"), QStringLiteral("SettleMode"), QStringLiteral("RegisterDate"),
                QStringLiteral("RentBucketAmt"), QStringLiteral("RentBucketCount"),
                QStringLiteral("OweBucketCount"), QStringLiteral("BucketAmt"), QStringLiteral("TicketCount"),
                QStringLiteral("UnPayAmt"), QStringLiteral("ShipPrice"), QStringLiteral("Memo")});
    SetDictDisplay(GridDataSet, QStringLiteral("Region"), DictParam::Region);
    SetDictDisplay(GridDataSet, QStringLiteral("CustType"), DictParam::CustType);
    rbWashClick();
}

// Shows LastWashDate and WashFreq in wash mode and LastDeliverDate and DeliverFreq otherwise. A
// field that the current grid data lacks is skipped, and the grid is laid out once at the end.
void TUpdateSumForm::rbWashClick() {
    const bool wash = rbWash->isChecked();
    for (const char* name : {"LastWashDate", "WashFreq"})
        if (Field* field = GridDataSet.findField(QString::fromLatin1(name)))
            field->visible = wash;
    for (const char* name : {"LastDeliverDate", "DeliverFreq"})
        if (Field* field = GridDataSet.findField(QString::fromLatin1(name)))
            field->visible = !wash;
    GridLayoutChanged();
}

void TUpdateSumForm::BBtnToExcelClick() {
    ExportGridRows();
}

void OpenOverdueQuery(QWidget* parent) {
    TUpdateSumForm form(parent);
    RunModal(form);
}
