/*
 * Shows a modal window listing LogInfo rows between two dates, with an export of the grid. The
 * only query runs from BBtnSimpleSrcClick, which also labels the grid columns from the 日志信息
 * section afterwards.
 */
#include "queries/tsrclogform.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "data/dmwater.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {
const QString GridSection = QStringLiteral("日志信息");
}

TSrcLogForm::TSrcLogForm(QWidget* parent)
    : TDataBaseForm(parent),
      DTStartDate(MakeDateEdit(QStringLiteral("DTStartDate"), Panel1)),
      DTEndDate(MakeDateEdit(QStringLiteral("DTEndDate"), Panel1)),
      BBtnSimpleSrc(MakeButton(QStringLiteral("BBtnSimpleSrc"), QStringLiteral("查询"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)) {
    setObjectName(QStringLiteral("SrcLogForm"));
    setWindowTitle(QStringLiteral("查询日志"));
    InitGridInfo(GridSection);
    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(MakePanelLabel(QStringLiteral("开始时间："), Panel1));
    layout->addWidget(DTStartDate);
    layout->addWidget(MakePanelLabel(QStringLiteral("结束时间："), Panel1));
    layout->addWidget(DTEndDate);
    layout->addWidget(BBtnSimpleSrc);
    layout->addWidget(BBtnToExcel);
    layout->addStretch();
    resize(760, 480);
    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TSrcLogForm::BBtnSimpleSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TSrcLogForm::BBtnToExcelClick);
}

void TSrcLogForm::BBtnSimpleSrcClick() {
    // The end bound is the day after DTEndDate with a strict less-than, so entries at any time of
    // the end day are included.
    if (!OpenGridQuery(QStringLiteral("Select * from LogInfo Where Infodate >= ") +
                       DateLiteral(DTStartDate->date()) + QStringLiteral(" and InfoDate < ") +
                       DateLiteral(DTEndDate->date().addDays(1))))
        return;
    // Labels are applied only after a successful query; the constructor never sets them.
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, GridSection);
    GridLayoutChanged();
}

void TSrcLogForm::BBtnToExcelClick() {
    ExportGridRows();
}

// The form is a local, so it lasts only until RunModal returns.
void OpenLogQuery(QWidget* parent) {
    TSrcLogForm form(parent);
    RunModal(form);
}
