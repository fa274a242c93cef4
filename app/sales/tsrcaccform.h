#pragma once

#include "ui/grid/databaseform.h"

class QDateEdit;
class QLabel;
class QPushButton;

// The profit query ("盈亏查询"): every ledger row of a period, posted or typed in, deleted ones
// included, with the income and expense received, paid and outstanding, and the profit, over the
// valid rows.
class TSrcAccForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TSrcAccForm(QWidget* parent = nullptr);

    QDateEdit* DTStartDate;
    QDateEdit* DTEndDate;
    QPushButton* BBtnSimpleSrc;
    QPushButton* BBtnPrint;
    QPushButton* BBtnToExcel;
    QLabel* LblGeted;
    QLabel* LblUnGet;
    QLabel* LblPayed;
    QLabel* LblUnPay;
    QLabel* LblSum;

    void BBtnSimpleSrcClick();
    void BBtnToExcelClick();

private:
    void buildPanel();
    void showFigures();
};

// Opens the profit query modally; it is freed when closed.
void ShowSrcAccForm(QWidget* parent);
