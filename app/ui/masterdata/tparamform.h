#pragma once

#include "ui/grid/databaseform.h"
#include "ui/masterdata/editcontrols.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The parameter window: the DictParam.ini sections the operator may edit (regions, customer types),
// shown in an in-memory table of code, name and remark. Every change reaches the file at once.
class TParamForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TParamForm(QWidget* parent = nullptr);

    QComboBox* cmbParamType;
    QLabel* LblParamID;
    QLineEdit* EdtParamID;
    QLabel* LblParamName;
    QLineEdit* EdtParamName;
    QLineEdit* EdtParamMemo;
    QPushButton* BBtnAdd;
    QPushButton* BBtnModify;
    QPushButton* BBtnSave;
    QPushButton* BBtnCancel;
    QPushButton* BBtnDel;

    void cmbParamTypeChange();
    void BBtnAddClick();
    void BBtnModifyClick();
    void BBtnSaveClick();
    void BBtnCancelClick();
    void BBtnDelClick();

protected:
    void DBGridEh1CellClick(int row) override;

private:
    void buildPanel();
    void copyRow(int row);
    void clearEdits();
    void setEditing(bool editing, bool codeEditable);

    EditButtons buttons_;
};

// Opens the parameter window modally; it is freed when closed.
void ShowParamForm(QWidget* parent);
