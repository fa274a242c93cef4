#pragma once

#include "ui/grid/databaseform.h"

class QDateEdit;
class QPushButton;

// The log query ("查询日志"): what the operators did in a date range.
class TSrcLogForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TSrcLogForm(QWidget* parent = nullptr);

    QDateEdit* DTStartDate;
    QDateEdit* DTEndDate;
    QPushButton* BBtnSimpleSrc;
    QPushButton* BBtnToExcel;

    void BBtnSimpleSrcClick();
    void BBtnToExcelClick();
};

void OpenLogQuery(QWidget* parent);
