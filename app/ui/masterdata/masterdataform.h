#pragma once

#include <QList>
#include <QString>
#include <initializer_list>

#include "ui/grid/databaseform.h"

class QGridLayout;
class QPushButton;

// Which of a window's controls the edit flow enables while browsing, adding or modifying.
struct EditRoles {
    // Identify the record: editable only while adding.
    QList<QWidget*> keys;
    // Editable while adding or modifying.
    QList<QWidget*> values;
    // Usable only while browsing.
    QList<QWidget*> browseOnly;
    QWidget* addFocus = nullptr;
    QWidget* modifyFocus = nullptr;
};

// A master-data window: the grid with edits above it and the Add, Modify, Save, Cancel and Delete
// buttons. A click on the grid copies the row into the edits only while browsing; database errors of a
// save or a delete are reported and leave the window as it was.
class TMasterDataForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TMasterDataForm(QWidget* parent = nullptr);

    // Created by BuildEditPanel.
    QPushButton* BBtnAdd = nullptr;
    QPushButton* BBtnModify = nullptr;
    QPushButton* BBtnSave = nullptr;
    QPushButton* BBtnCancel = nullptr;
    QPushButton* BBtnDel = nullptr;

    void BBtnAddClick();
    void BBtnModifyClick();
    void BBtnSaveClick();
    void BBtnCancelClick();
    void BBtnDelClick();

protected:
    // Creates the buttons after the window's own controls, so they follow them in tab order, with
    // moreButtons after them; lays the fields out above the button row and starts browsing.
    void BuildEditPanel(QGridLayout* fields, const EditRoles& roles,
                        std::initializer_list<QPushButton*> moreButtons = {});
    void SetEditing(bool editing, bool keysEditable);
    // Copies a data set row into the edits, or clears them when there is no such row.
    void ShowRow(int row);
    // Shows message and focuses control when filled is false.
    static bool Require(bool filled, const QString& message, QWidget* control);

    void DBGridEh1CellClick(int row) override;

    virtual void ClearEdits() = 0;
    // Values a new record starts with once the edits are cleared.
    virtual void FillDefaults() {}
    virtual void CopyRow(int row) = 0;
    // Called before the edits open for changing; false refuses, after saying why.
    virtual bool BeginModify() { return true; }
    // The required edits are filled; otherwise says which one is missing.
    virtual bool CheckEdits() = 0;
    // Writes the edits as EditMode says, shows the result and selects the saved row; false when
    // refused.
    virtual bool SaveRecord() = 0;
    // The edits name a record that can be deleted.
    virtual bool HasRecordKey() const = 0;
    virtual QString DeleteQuestion() const = 0;
    // Deletes the record the edits name and shows the result; false when refused.
    virtual bool DeleteRecord() = 0;

private:
    EditRoles roles_;
};
