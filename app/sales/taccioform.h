#pragma once

#include "ui/masterdata/masterdataform.h"

class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// The cost ledger ("费用信息"): income and expenses typed in by hand (CostInfo rows of MoneySrc "2").
// Deleting only marks a row invalid; it stays in the table.
class TAccIOForm : public TMasterDataForm {
    Q_OBJECT
public:
    explicit TAccIOForm(QWidget* parent = nullptr);

    QDateTimeEdit* DTAccDate;
    QComboBox* cmbAccType;
    QDoubleSpinBox* ceAccAmt;
    QDoubleSpinBox* ceRealAmt;
    QLineEdit* EdtMemo;
    QComboBox* cmbAccName;
    QPushButton* BBtnToExcel;

    void BBtnToExcelClick();

protected:
    void ClearEdits() override;
    void FillDefaults() override;
    void CopyRow(int row) override;
    bool BeginModify() override;
    bool CheckEdits() override;
    bool SaveRecord() override;
    bool HasRecordKey() const override;
    QString DeleteQuestion() const override;
    bool DeleteRecord() override;

private:
    void buildPanel();
    void loadCosts();
    qlonglong writeCost();

    // The row being changed, fixed when changing starts so that a click on the list cannot retarget it.
    qlonglong modifiedCostId_ = 0;
};

// Opens the ledger window modally; it is freed when closed.
void ShowAccIOForm(QWidget* parent);
