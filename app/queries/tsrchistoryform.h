/*
 * Declares the order history query form and OpenOrderHistory, which shows it modally. The form's
 * public edits and combos hold the date, customer and product criteria, and Statement joins them
 * into one SQL query.
 */
#pragma once

#include "ui/grid/databaseform.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The order history ("查询历史"): the orders of a date range matching customer and product criteria.
class TSrcHistoryForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TSrcHistoryForm(QWidget* parent = nullptr);

    QDateEdit* DTStartDate;
    QDateEdit* DTEndDate;
    QLineEdit* EdtCustID;
    QLineEdit* EdtTel;
    QLineEdit* EdtCustName;
    QLineEdit* EdtAddress;
    QLineEdit* EdtContactName;
    QComboBox* cmbProductType;
    QComboBox* cmbPrdtName;
    QPushButton* BBtnSimpleSrc;
    QPushButton* BBtnToExcel;

    void BBtnSimpleSrcClick();
    void BBtnToExcelClick();
    void cmbProductTypeChange();
    QString Statement() const;

private:
    void setUpColumns();
};

void OpenOrderHistory(QWidget* parent);
