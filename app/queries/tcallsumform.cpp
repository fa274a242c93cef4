/*
 * Builds the call query window: telephone and customer-number filters plus an optional date range
 * over the CallInfo table, shown in the inherited grid. The constructor lays out Panel1 and ties
 * the date checkbox to the enabled state of both date editors. A search turns the controls into
 * one SELECT through Statement, opens it into GridDataSet, relabels the columns from the display
 * file under GridSection and shows the record count. Export hands the grid rows to the shared
 * exporter, and OpenCallQuery runs the window modally on the stack.
 */
#include "queries/tcallsumform.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/dmwater.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {
// One section name serves both InitGridInfo and ApplyDisplayLabels, so the stored grid info and
// the captions come from the same section.
const QString GridSection = QStringLiteral("来电信息表");
}

TCallSumForm::TCallSumForm(QWidget* parent)
    : TDataBaseForm(parent),
      EdtCallTel(MakeLineEdit(QStringLiteral("EdtCallTel"), 30, Panel1)),
      EdtCustID(MakeLineEdit(QStringLiteral("EdtCustID"), 14, Panel1)),
      cbDate(new QCheckBox(Panel1)),
      DTStartDate(MakeDateEdit(QStringLiteral("DTStartDate"), Panel1)),
      DTEndDate(MakeDateEdit(QStringLiteral("DTEndDate"), Panel1)),
      BBtnSimpleSrc(MakeButton(QStringLiteral("BBtnSimpleSrc"), QStringLiteral("查询"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)),
      LblRecordCount(MakePanelLabel({}, Panel1, QStringLiteral("LblRecordCount"))) {
    setObjectName(QStringLiteral("CallSumForm"));
    setWindowTitle(QStringLiteral("来电查询"));
    InitGridInfo(GridSection);
    cbDate->setObjectName(QStringLiteral("cbDate"));
    // This runs before the toggled connections exist, so it only sets the starting state; later
    // ticks and unticks enable or disable both date editors.
    cbDate->setChecked(true);

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(MakePanelLabel(QStringLiteral("来电电话："), Panel1), 0, 0);
    layout->addWidget(EdtCallTel, 0, 1);
    layout->addWidget(MakePanelLabel(QStringLiteral("客户编号："), Panel1), 0, 2);
    layout->addWidget(EdtCustID, 0, 3);
    layout->addWidget(BBtnSimpleSrc, 0, 4);
    layout->addWidget(BBtnToExcel, 0, 5);
    layout->addWidget(cbDate, 1, 0, Qt::AlignRight);
    layout->addWidget(MakePanelLabel(QStringLiteral("开始时间："), Panel1), 1, 1);
    layout->addWidget(DTStartDate, 1, 2);
    layout->addWidget(MakePanelLabel(QStringLiteral("结束时间："), Panel1), 1, 3);
    layout->addWidget(DTEndDate, 1, 4);
    layout->addWidget(LblRecordCount, 1, 5);
    layout->setColumnStretch(6, 1);
    resize(900, 520);

    connect(cbDate, &QCheckBox::toggled, DTStartDate, &QWidget::setEnabled);
    connect(cbDate, &QCheckBox::toggled, DTEndDate, &QWidget::setEnabled);
    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TCallSumForm::BBtnSimpleSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TCallSumForm::BBtnToExcelClick);
}

// The first condition that is present takes "where" and each later one takes "and". For example,
// telephone "138" with no customer number and the date box ticked gives "Select * from CallInfo
// where CallTel like <pattern> and CallDate >= '<start>' and CallDate < '<end+1>' order by
// CallDate". With every filter empty and the box unticked, all calls are returned in date order.
QString TCallSumForm::Statement() const {
    QString sql = QStringLiteral("Select * from CallInfo ");
    const QString tel = EdtCallTel->text().trimmed();
    const QString custId = EdtCustID->text().trimmed();
    if (!tel.isEmpty())
        sql += QStringLiteral("where CallTel like ") + LikePattern(tel);
    if (!custId.isEmpty())
        sql += (tel.isEmpty() ? QStringLiteral("where CustID like ") : QStringLiteral(" and CustID like ")) +
               LikePattern(custId);
    if (cbDate->isChecked()) {
        // CallDate is text in the one stored form, so quoted day bounds compare as dates.
        sql += (tel.isEmpty() && custId.isEmpty() ? QStringLiteral(" where CallDate >= ")
                                                  : QStringLiteral(" and CallDate >= ")) +
               QuotedStr(SqlDate(DTStartDate->date())) + QStringLiteral(" and CallDate < ") +
               QuotedStr(SqlDate(DTEndDate->date().addDays(1)));
    }
    return sql + QStringLiteral(" order by CallDate");
}

void TCallSumForm::BBtnSimpleSrcClick() {
    // The same count display is handed to OpenGridQuery and then run once more after relabelling,
    // so the label shows the record count once the grid is set up; the bool argument is ignored.
    const auto showCount = [this](bool) {
        LblRecordCount->setText(QStringLiteral("记录数：") +
                                WholeListFigure(QString::number(GridDataSet.recordCount())));
    };
    // When the open fails, the grid is not relabelled and the count is not refreshed.
    if (!OpenGridQuery(Statement(), {}, showCount))
        return;
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, GridSection);
    GridLayoutChanged();
    if (!GridDataSet.isEmpty())
        SelectRow(0);
    showCount(true);
}

void TCallSumForm::BBtnToExcelClick() {
    ExportGridRows();
}

void OpenCallQuery(QWidget* parent) {
    TCallSumForm form(parent);
    RunModal(form);
}
