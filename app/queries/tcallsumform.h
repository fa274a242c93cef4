#pragma once

#include "ui/grid/databaseform.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The call query ("来电查询"): the calls by telephone, customer number and date range.
class TCallSumForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TCallSumForm(QWidget* parent = nullptr);

    QLineEdit* EdtCallTel;
    QLineEdit* EdtCustID;
    QCheckBox* cbDate;
    QDateEdit* DTStartDate;
    QDateEdit* DTEndDate;
    QPushButton* BBtnSimpleSrc;
    QPushButton* BBtnToExcel;
    QLabel* LblRecordCount;

    void BBtnSimpleSrcClick();
    void BBtnToExcelClick();
    QString Statement() const;
};

void OpenCallQuery(QWidget* parent);
