#pragma once

#include "ui/grid/databaseform.h"
#include "ui/masterdata/editcontrols.h"

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;

// The employee window: deliverers and other staff (EmployeeInfo).
class TEmployeeForm : public TDataBaseForm {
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
    QPushButton* BBtnAdd;
    QPushButton* BBtnModify;
    QPushButton* BBtnSave;
    QPushButton* BBtnCancel;
    QPushButton* BBtnDel;

    void BBtnAddClick();
    void BBtnModifyClick();
    void BBtnSaveClick();
    void BBtnCancelClick();
    void BBtnDelClick();

protected:
    void DBGridEh1CellClick(int row) override;

private:
    void buildPanel();
    void loadEmployees();
    void copyRow(int row);
    void clearEdits();
    void setEditing(bool editing, bool keysEditable);
    bool saveEmployee(const QString& name, const QString& id);

    EditButtons buttons_;
};

// Opens the employee window modally; it is freed when closed.
void ShowEmployeeForm(QWidget* parent);
