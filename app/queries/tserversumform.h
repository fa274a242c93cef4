#pragma once

#include "ui/grid/databaseform.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

// The delivery query ("送水查询"): the water deliveries of a delivery man and product in a date range,
// with the number of buckets delivered.
class TServerSumForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TServerSumForm(QWidget* parent = nullptr);

    QComboBox* cmbSender;
    QComboBox* cmbProductName;
    QDateEdit* DTStartDate;
    QDateEdit* DTEndDate;
    QRadioButton* rbCustomer;
    QRadioButton* rbSupplyer;
    QDoubleSpinBox* ceSumCount;
    QPushButton* BBtnSrc;
    QPushButton* BBtnToExcel;

    void BBtnSrcClick();
    void BBtnToExcelClick();
    QString Statement() const;

private:
    void setUpColumns();
};

void OpenDeliveryQuery(QWidget* parent);
