/*
 * A profit query dialog: a date range selects valid CostInfo rows into the grid, and five labels
 * show totals summed from whatever rows the grid holds. These are income received and outstanding,
 * expense paid and outstanding, and the profit. The constructor builds the panel and fills the
 * labels before any query runs. The search button reruns the query and the figures, and export
 * writes the grid's rows out. ShowSrcAccForm creates the dialog on the stack and runs it modally.
 */
#include "sales/tsrcaccform.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "data/dmwater.h"
#include "data/sqltext.h"
#include "sales/ledger/ledgerdisplay.h"
#include "sales/ledger/profitfigures.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

TSrcAccForm::TSrcAccForm(QWidget* parent)
    : TDataBaseForm(parent),
      DTStartDate(MakeDateEdit(QStringLiteral("DTStartDate"), Panel1)),
      DTEndDate(MakeDateEdit(QStringLiteral("DTEndDate"), Panel1)),
      BBtnSimpleSrc(MakeButton(QStringLiteral("BBtnSimpleSrc"), QStringLiteral("查询"), Panel1)),
      BBtnPrint(MakeButton(QStringLiteral("BBtnPrint"), QStringLiteral("打印"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)),
      LblGeted(MakePanelLabel({}, Panel1, QStringLiteral("LblGeted"))),
      LblUnGet(MakePanelLabel({}, Panel1, QStringLiteral("LblUnGet"))),
      LblPayed(MakePanelLabel({}, Panel1, QStringLiteral("LblPayed"))),
      LblUnPay(MakePanelLabel({}, Panel1, QStringLiteral("LblUnPay"))),
      LblSum(MakePanelLabel({}, Panel1, QStringLiteral("LblSum"))) {
    setObjectName(QStringLiteral("SrcAccForm"));
    setWindowTitle(QStringLiteral("盈亏查询"));
    InitGridInfo(QStringLiteral("费用信息"));
    buildPanel();
    // The figures are computed over the still-empty grid, so the labels show their captions from
    // the start.
    showFigures();

    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TSrcAccForm::BBtnSimpleSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TSrcAccForm::BBtnToExcelClick);
}

void TSrcAccForm::buildPanel() {
    // Printing the ledger is not offered.
    BBtnPrint->setEnabled(false);

    // Row 0 holds the dates and the buttons. Rows 1 to 3 hold the figure labels, each spanning two
    // columns, and column 4 takes the spare width.
    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(MakePanelLabel(QStringLiteral("开始日期："), Panel1), 0, 0);
    layout->addWidget(DTStartDate, 0, 1);
    layout->addWidget(MakePanelLabel(QStringLiteral("结束日期："), Panel1), 0, 2);
    layout->addWidget(DTEndDate, 0, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {BBtnSimpleSrc, BBtnPrint, BBtnToExcel})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 4);
    layout->addWidget(LblGeted, 1, 0, 1, 2);
    layout->addWidget(LblUnGet, 1, 2, 1, 2);
    layout->addWidget(LblPayed, 2, 0, 1, 2);
    layout->addWidget(LblUnPay, 2, 2, 1, 2);
    layout->addWidget(LblSum, 3, 0, 1, 2);
    layout->setColumnStretch(4, 1);
    resize(820, 480);
}

void TSrcAccForm::BBtnSimpleSrcClick() {
    // The end date is inclusive because the upper bound is the next day with <. For example, an
    // end date of the 3rd gives CostDate < the 4th, so entries made any time on the 3rd are
    // included. The callback passed to OpenGridQuery also refreshes the figures. When the query
    // reports failure, the ledger display and layout steps are skipped.
    if (!OpenGridQuery(QStringLiteral("Select * from CostInfo Where CostDate >= ") +
                           DateLiteral(DTStartDate->date()) + QStringLiteral(" and CostDate < ") +
                           DateLiteral(DTEndDate->date().addDays(1)) + QStringLiteral(" and IsValid = ") +
                           YesNoText(true),
                       {}, [this](bool) { showFigures(); }))
        return;
    // The ledger display is applied to the new rows before the grid relayouts, and only then are
    // the totals summed again.
    ApplyLedgerDisplay(GridDataSet);
    GridLayoutChanged();
    showFigures();
}

void TSrcAccForm::showFigures() {
    const ProfitFigures figures = SumProfitFigures(GridDataSet);
    LblGeted->setText(QStringLiteral("已收款合计：") + WholeListFigure(figures.incomeReceived.toString()));
    LblUnGet->setText(QStringLiteral("未收款合计：") +
                      WholeListFigure(figures.incomeOutstanding().toString()));
    LblPayed->setText(QStringLiteral("已付款合计：") + WholeListFigure(figures.expensePaid.toString()));
    LblUnPay->setText(QStringLiteral("未付款合计：") +
                      WholeListFigure(figures.expenseOutstanding().toString()));
    LblSum->setText(QStringLiteral("盈亏结算：") + WholeListFigure(figures.profit().toString()));
}

void TSrcAccForm::BBtnToExcelClick() {
    // Exports the rows currently listed in the grid.
    ExportGridRows();
}

// The dialog lives on the stack. RunModal blocks until the user closes it, and the dialog is
// destroyed when this function returns.
void ShowSrcAccForm(QWidget* parent) {
    TSrcAccForm form(parent);
    RunModal(form);
}
