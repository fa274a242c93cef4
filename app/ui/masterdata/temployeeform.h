/*
 * Declares the employee window, which fills the master-data hooks for EmployeeInfo rows keyed by
 * name and identity number, plus private helpers that build the panel, reload the table and write
 * one record.
 */
#pragma once

#include "ui/masterdata/masterdataform.h"

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;

// The employee window: deliverers and other staff (EmployeeInfo).
class TEmployeeForm : public TMasterDataForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget* parent = nullptr);

    QLineEdit* EdtEmployeeName;
    QLineEdit* EdtEmployeeID;
    QDoubleSpinBox* ceSalary;
    QLineEdit* EdtTel;
    QLineEdit* EdtAddress;
    QDateEdit* DTHireDate;
    QLineEdit* EdtMemo;
    QCheckBox* cbHealth;

protected:
    void ClearEdits() override;
    void CopyRow(int row) override;
    bool CheckEdits() override;
    bool SaveRecord() override;
    bool HasRecordKey() const override;
    QString DeleteQuestion() const override;
    bool DeleteRecord() override;

private:
    void buildPanel();
    void loadEmployees();
    // Runs the insert or the update for the given trimmed key; false only when adding a pair
    // already in the grid.
    bool writeEmployee(const QString& name, const QString& id);
};

// Opens the employee window modally; it is freed when closed.
void ShowEmployeeForm(QWidget* parent);
