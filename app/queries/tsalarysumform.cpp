/*
 * Builds the monthly salary statistics window: year and month combos, an optional single-employee
 * filter and a grid with one row per employee. The constructor loads the employee names once into
 * employees_. A search validates the year and month, then sums each listed employee's ShipSalary
 * over that month's orders, one query per name. Each row is appended and painted as it arrives,
 * and a running total is kept for the label. Export hands the grid rows to the shared export.
 */
#include "queries/tsalarysumform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "clock.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "queries/summarylists.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {
constexpr int FirstYear = 2004;
}

TSalarySumForm::TSalarySumForm(QWidget* parent)
    : TDataBaseForm(parent),
      cmbYear(MakeComboBox(QStringLiteral("cmbYear"), Panel1)),
      cmbMonth(MakeComboBox(QStringLiteral("cmbMonth"), Panel1)),
      cbEmployee(new QCheckBox(QStringLiteral("员工："), Panel1)),
      cmbEmployee(MakeComboBox(QStringLiteral("cmbEmployee"), Panel1)),
      BBtnSimpleSrc(MakeButton(QStringLiteral("BBtnSimpleSrc"), QStringLiteral("查询"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)),
      LblTotalSalary(MakePanelLabel(QStringLiteral("合计："), Panel1, QStringLiteral("LblTotalSalary"))) {
    setObjectName(QStringLiteral("SalarySumForm"));
    setWindowTitle(QStringLiteral("工资信息统计"));
    cbEmployee->setObjectName(QStringLiteral("cbEmployee"));
    cbEmployee->setStyleSheet(QStringLiteral("color: white;"));
    cmbYear->setEditable(true);
    cmbMonth->setEditable(true);
    // The years run to the current one, so that this year can always be chosen.
    const QDate today = Today();
    // The upper bound is the later of this year and 2015, so with today in 2024 the list runs from
    // 2004 to 2024 (21 entries), and it never stops before 2015.
    for (int year = FirstYear; year <= std::max(today.year(), 2015); ++year)
        cmbYear->addItem(QString::number(year));
    for (int month = 1; month <= 12; ++month)
        cmbMonth->addItem(QString::number(month));
    // If today's year is not in the list, findText gives -1 and no year is selected.
    cmbYear->setCurrentIndex(cmbYear->findText(QString::number(today.year())));
    cmbMonth->setCurrentIndex(today.month() - 1);
    try {
        // On a database error employees_ stays empty, the combo gets no entries, and the
        // all-employees search has no one to sum.
        employees_ = SummaryEmployeeNames();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    cmbEmployee->addItems(employees_);
    cmbEmployee->setCurrentIndex(employees_.isEmpty() ? -1 : 0);
    InitGridInfo(QStringLiteral("工资信息"));

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(MakePanelLabel(QStringLiteral("年份："), Panel1), 0, 0);
    layout->addWidget(cmbYear, 0, 1);
    layout->addWidget(MakePanelLabel(QStringLiteral("月份："), Panel1), 0, 2);
    layout->addWidget(cmbMonth, 0, 3);
    layout->addWidget(cbEmployee, 0, 4);
    layout->addWidget(cmbEmployee, 0, 5);
    layout->addWidget(BBtnSimpleSrc, 0, 6);
    layout->addWidget(BBtnToExcel, 0, 7);
    layout->addWidget(LblTotalSalary, 1, 0, 1, 4);
    layout->setColumnStretch(8, 1);
    resize(760, 480);

    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TSalarySumForm::BBtnSimpleSrcClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TSalarySumForm::BBtnToExcelClick);
}

bool TSalarySumForm::validate(int* year, int* month) {
    const QString yearText = cmbYear->currentText();
    // Length is checked on the untrimmed text, so " 2024" (5 characters) is refused as missing,
    // while "20a4" passes here and fails the number check below.
    if (yearText.trimmed().isEmpty() || yearText.size() != 4) {
        ShowInfo(QStringLiteral("请输入年份"));
        cmbYear->setFocus();
        return false;
    }
    bool ok = false;
    *year = yearText.toInt(&ok);
    if (!ok) {
        ShowInfo(QStringLiteral("输入的年份不正确，请重新输入!"));
        cmbYear->setFocus();
        return false;
    }
    const QString monthText = cmbMonth->currentText().trimmed();
    if (monthText.isEmpty()) {
        ShowInfo(QStringLiteral("请输入月份"));
        cmbMonth->setFocus();
        return false;
    }
    *month = monthText.toInt(&ok);
    // Trimmed text that parses outside 1 to 12, such as "13" or "0", is refused.
    if (!ok || *month < 1 || *month > 12) {
        ShowInfo(QStringLiteral("输入的月份不正确，请重新输入!"));
        cmbMonth->setFocus();
        return false;
    }
    return true;
}

void TSalarySumForm::BBtnSimpleSrcClick() {
    int year = 0;
    int month = 0;
    if (!validate(&year, &month))
        return;
    Money grandTotal;
    GridDataSet.clearRows();
    // The month runs from its first day to the first day of the next, both as dates the engine compares.
    const QDate start(year, month, 1);
    // December rolls into the next year: 2024-12 gives the range from 2024-12-01 up to, but not
    // including, 2025-01-01.
    const QDate end = start.addMonths(1);
    // With the box checked only the combo's current text is searched, untrimmed in the query;
    // otherwise every name loaded at construction is searched.
    const QStringList names = cbEmployee->isChecked() ? QStringList{cmbEmployee->currentText()} : employees_;
    try {
        // The grid keeps drawing: each row shows as soon as its sum is in.
        BusyScope busy;
        for (const QString& name : names) {
            const QVariant figure = DataModule().OpenFigure(
                QStringLiteral("Select Sum(ShipSalary) from Orders where DeliverName = ") + QuotedStr(name) +
                QStringLiteral(" and OrderDate >= ") + DateLiteral(start) +
                QStringLiteral(" and OrderDate < ") + DateLiteral(end));
            // A month with no orders for the name sums to SQL NULL, which goes through the same
            // conversion.
            const Money commission = DataSet::convert(figure, FieldKind::Money).value<Money>();
            // Year, month, trimmed name, an empty Money, then the commission twice.
            GridDataSet.appendRow({qlonglong(year), qlonglong(month), name.trimmed(),
                                   QVariant::fromValue(Money()), QVariant::fromValue(commission),
                                   QVariant::fromValue(commission)});
            PaintRowsSoFar();
            grandTotal += commission;
        }
    } catch (const DatabaseError& e) {
        // Rows appended before the failure stay in the grid, and the total below covers only them.
        ShowError(e.text());
    }
    GridLayoutChanged();
    LblTotalSalary->setText(QStringLiteral("合计：") + ShortestDecimal(grandTotal));
}

void TSalarySumForm::BBtnToExcelClick() {
    ExportGridRows();
}

void OpenSalaryQuery(QWidget* parent) {
    TSalarySumForm form(parent);
    RunModal(form);
}
