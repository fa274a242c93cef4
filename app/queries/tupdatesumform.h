#pragma once

#include "ui/grid/databaseform.h"

class QPushButton;
class QRadioButton;
class QSpinBox;

// The overdue query ("超期查询"): the customers whose machine wash, or whose delivery, is at least the
// given number of days past its interval.
class TUpdateSumForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TUpdateSumForm(QWidget* parent = nullptr);

    QSpinBox* ceDayCount;
    QRadioButton* rbWash;
    QRadioButton* rbServer;
    QPushButton* BBtnSrc;
    QPushButton* BBtnToExcel;

    void BBtnSrcClick();
    void BBtnToExcelClick();
    void rbWashClick();
    QString Statement() const;

private:
    void setUpColumns();
};

void OpenOverdueQuery(QWidget* parent);
