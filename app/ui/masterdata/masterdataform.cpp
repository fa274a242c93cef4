/*
 * Is the base of the master-data edit windows. BuildEditPanel adds the Add, Modify, Save, Cancel
 * and Delete buttons and lays out the field grid on Panel1. SetEditing enables controls by role:
 * keys only when adding, values while editing, browseOnly only while browsing. EditMode moves from
 * Browsing to Adding or Modifying and back through Save or Cancel. ClearEdits, CopyRow,
 * FillDefaults, BeginModify, CheckEdits, SaveRecord, HasRecordKey, DeleteQuestion and DeleteRecord
 * are called at fixed points of these steps.
 */
#include "ui/masterdata/masterdataform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/databaseerror.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

TMasterDataForm::TMasterDataForm(QWidget* parent) : TDataBaseForm(parent) {}

void TMasterDataForm::BuildEditPanel(QGridLayout* fields, const EditRoles& roles,
                                     std::initializer_list<QPushButton*> moreButtons) {
    // roles_ must be stored before the final SetEditing call uses it, and BuildEditPanel must run
    // before any button can be clicked.
    roles_ = roles;
    BBtnAdd = MakeButton(QStringLiteral("BBtnAdd"), QStringLiteral("增加"), Panel1);
    BBtnModify = MakeButton(QStringLiteral("BBtnModify"), QStringLiteral("修改"), Panel1);
    BBtnSave = MakeButton(QStringLiteral("BBtnSave"), QStringLiteral("保存"), Panel1);
    BBtnCancel = MakeButton(QStringLiteral("BBtnCancel"), QStringLiteral("取消"), Panel1);
    BBtnDel = MakeButton(QStringLiteral("BBtnDel"), QStringLiteral("删除"), Panel1);
    connect(BBtnAdd, &QPushButton::clicked, this, &TMasterDataForm::BBtnAddClick);
    connect(BBtnModify, &QPushButton::clicked, this, &TMasterDataForm::BBtnModifyClick);
    connect(BBtnSave, &QPushButton::clicked, this, &TMasterDataForm::BBtnSaveClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &TMasterDataForm::BBtnCancelClick);
    connect(BBtnDel, &QPushButton::clicked, this, &TMasterDataForm::BBtnDelClick);

    auto* row = new QHBoxLayout;
    for (QPushButton* button : {BBtnAdd, BBtnModify, BBtnSave, BBtnCancel, BBtnDel})
        row->addWidget(button);
    QWidget* previous = BBtnDel;
    // Extra buttons follow Delete, both in the tab order and in the row.
    for (QPushButton* button : moreButtons) {
        setTabOrder(previous, button);
        row->addWidget(button);
        previous = button;
    }
    row->addStretch();

    fields->setVerticalSpacing(4);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addLayout(fields);
    layout->addLayout(row);
    // The panel starts in browsing state: fields disabled, and Add, Modify and Delete enabled.
    SetEditing(false, false);
}

void TMasterDataForm::SetEditing(bool editing, bool keysEditable) {
    // Adding passes keysEditable true and modifying false, so an existing record's key controls
    // stay disabled.
    for (QWidget* control : roles_.keys)
        control->setEnabled(editing && keysEditable);
    for (QWidget* control : roles_.values)
        control->setEnabled(editing);
    for (QWidget* control : roles_.browseOnly)
        control->setEnabled(!editing);
    for (QPushButton* button : {BBtnAdd, BBtnModify, BBtnDel})
        button->setEnabled(!editing);
    for (QPushButton* button : {BBtnSave, BBtnCancel})
        button->setEnabled(editing);
}

void TMasterDataForm::ShowRow(int row) {
    // Any row out of range, -1 included, clears the edits.
    if (row < 0 || row >= GridDataSet.recordCount())
        ClearEdits();
    else
        CopyRow(row);
}

// On false the message is shown and focus moves to the control to fill in, so callers can chain
// checks.
bool TMasterDataForm::Require(bool filled, const QString& message, QWidget* control) {
    if (filled)
        return true;
    ShowInfo(message);
    control->setFocus();
    return false;
}

void TMasterDataForm::DBGridEh1CellClick(int row) {
    // Typing in progress is not overwritten by a click on the list.
    if (EditMode == Browsing)
        ShowRow(row);
}

void TMasterDataForm::BBtnAddClick() {
    ClearEdits();
    FillDefaults();
    EditMode = Adding;
    SetEditing(true, true);
    roles_.addFocus->setFocus();
}

void TMasterDataForm::BBtnModifyClick() {
    if (!BeginModify())
        return;
    EditMode = Modifying;
    SetEditing(true, false);
    roles_.modifyFocus->setFocus();
}

void TMasterDataForm::BBtnSaveClick() {
    // A click outside adding or modifying does nothing.
    if (EditMode != Adding && EditMode != Modifying)
        return;
    if (!CheckEdits())
        return;
    // A false result or a DatabaseError keeps the editing state, so the typed values stay for
    // another try.
    try {
        if (!SaveRecord())
            return;
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return;
    }
    EditMode = Browsing;
    SetEditing(false, false);
}

void TMasterDataForm::BBtnCancelClick() {
    EditMode = Browsing;
    SetEditing(false, false);
    // Shows the current row or row 0. With no rows, ShowRow(0) clears the edits.
    ShowRow(CurrentRow() >= 0 ? CurrentRow() : 0);
}

void TMasterDataForm::BBtnDelClick() {
    // Nothing happens without a record key or when the answer is No.
    if (!HasRecordKey() || !AskYesNo(DeleteQuestion()))
        return;
    try {
        if (!DeleteRecord())
            return;
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return;
    }
    // EditMode stays as it was, since Delete is enabled only while browsing.
    ClearEdits();
    SetEditing(false, false);
}
