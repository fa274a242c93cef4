#pragma once

#include <QList>
#include <QString>

#include "ui/grid/databaseform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The customer query ("客户查询"): customers or suppliers by one field or by the detailed search, with
// totals under the grid. Opened for picking, a double click on a row chooses that customer.
class TCustSumForm : public TDataBaseForm {
    Q_OBJECT
public:
    // mode "1": customers only, "2": suppliers only, anything else: either, as the operator chooses.
    TCustSumForm(const QString& mode, bool picking, QWidget* parent = nullptr);

    QRadioButton* rbCustomer;
    QRadioButton* rbSupplyer;
    QComboBox* cmbSelectItem;
    QLineEdit* EdtValue;
    QComboBox* cmbValue;
    QPushButton* BBtnSimpleSrc;
    QPushButton* BBtnDetlSrc;
    QPushButton* BBtnPrint;
    QPushButton* BBtnToExcel;
    QLabel* LblTitle;
    QLabel* LblDate;
    QLabel* LblCustCount;
    QLabel* LblUnPayAmt;
    QLabel* LblBucketAmt;
    QLabel* LblRentBucketCount;
    QLabel* LblRentBucketAmt;
    QLabel* LblOweBucketCount;
    QLabel* LblTicketCount;
    QList<QCheckBox*> ShownFieldBoxes;

    void BBtnSimpleSrcClick();
    void BBtnDetlSrcClick();
    void BBtnPrintClick();
    void BBtnToExcelClick();
    void cmbSelectItemChange();
    void rbSupplyerClick();
    void cbCustIDClick(QCheckBox* box);
    void DBGridEh1DblClick();
    void ReSetDataSetInfo();
    void ShowCustomerTotals();

    // The customer number chosen by a double click; empty when none was chosen.
    const QString& PickedCustID() const { return picked_; }

private:
    void buildPanel();
    void fillCustomerTypes();
    QString kindClause() const;
    QString simpleStatement() const;

    QString mode_;
    bool picking_;
    QString picked_;
};

// The customer query of the main menu and its tool button; a double click picks nothing.
void OpenCustomerQuery(QWidget* parent);
// The customer query as a picker (mode "1" customers, "2" suppliers, anything else either): returns
// the number of the customer double-clicked, empty when the window was closed without a choice.
QString OpenCustomerQuery(QWidget* parent, const QString& mode);
