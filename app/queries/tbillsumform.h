#pragma once

#include <QList>

#include "ui/grid/databaseform.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The bill query ("单据明细查询"): the orders of customers or of suppliers in a date range, by one field
// or by the detailed search, with totals under the grid.
class TBillSumForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TBillSumForm(QWidget* parent = nullptr);

    QRadioButton* rbCustomer;
    QRadioButton* rbSupplyer;
    QDateEdit* DTStartDate;
    QDateEdit* DTEndDate;
    QComboBox* cmbSelectItem;
    QLineEdit* EdtValue;
    QComboBox* cmbValue;
    QSpinBox* ceValue;
    QPushButton* BBtnSimpleSrc;
    QPushButton* BBtnDetlSrc;
    QPushButton* BBtnToExcel;
    QLabel* LblTitle;
    QLabel* LblDate;
    QLabel* LblBillCount;
    QLabel* LblQuantity;
    QLabel* LblTotalPrice;
    QLabel* LblReturnBuckets;
    QLabel* LblOweBuckets;
    QLabel* LblRentBuckets;
    QLabel* LblRentAmount;
    QLabel* LblShipSalary;
    QList<QCheckBox*> ShownFieldBoxes;

    void BBtnSimpleSrcClick();
    void BBtnDetlSrcClick();
    void BBtnToExcelClick();
    void cmbSelectItemChange();
    void cbOrderIDClick(QCheckBox* box);
    void ReSetDataSetInfo();
    void ShowBillTotals();

    // The statement of the simple search as the controls stand.
    QString SimpleStatement() const;

private:
    void buildPanel();
    QString fieldCondition() const;
};

void OpenBillQuery(QWidget* parent);
