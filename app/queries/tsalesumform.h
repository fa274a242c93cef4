#pragma once

#include <QStringList>

#include "ui/grid/databaseform.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

// The sales query ("销售查询"): quantity and amount sold per product in a date range.
class TSaleSumForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TSaleSumForm(QWidget* parent = nullptr);

    QDateEdit* DTStartDate;
    QDateEdit* DTEndDate;
    QCheckBox* cbWater;
    QComboBox* cmbWaterName;
    QCheckBox* cbTicket;
    QComboBox* cmbTicketName;
    QRadioButton* rbCustomer;
    QRadioButton* rbSupplyer;
    QPushButton* BBtnSimpleSrc;
    QPushButton* BBtnToExcel;

    void BBtnSimpleSrcClick();
    void BBtnToExcelClick();

private:
    // The statement summing one product's orders of one type.
    QString sumStatement(const QString& product, const QString& orderType) const;
    void appendSales(const QString& product, const QString& orderType);

    QStringList products_;
};

void OpenSalesQuery(QWidget* parent);
