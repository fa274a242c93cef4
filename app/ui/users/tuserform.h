#pragma once

#include "ui/grid/databaseform.h"

class QLineEdit;
class QPushButton;
class QToolButton;

// The user window: every account except "admin" and "Boss", added, changed and deleted here.
class TUserForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TUserForm(QWidget* parent = nullptr);

    QLineEdit* EdtUserName;
    QLineEdit* EdtPwd;
    QLineEdit* EdtAuth;
    QToolButton* sbAuthRef;
    QLineEdit* EdtDesc;
    QPushButton* BBtnAdd;
    QPushButton* BBtnModify;
    QPushButton* BBtnDel;
    QPushButton* BBtnSave;
    QPushButton* BBtnCancel;

    void BBtnAddClick();
    void BBtnModifyClick();
    void BBtnDelClick();
    void BBtnSaveClick();
    void BBtnCancelClick();
    void sbAuthRefClick();

protected:
    void DBGridEh1CellClick(int row) override;

private:
    void buildPanel();
    void loadUsers();
    void copyRow(int row);
    void clearEdits();
    // A listed user has that name as the key compares it.
    bool listsUser(const QString& name) const;
    // Edits and buttons for browsing (false) or for adding/modifying (true).
    void setEditing(bool editing, bool nameEditable);
};

// Opens the user window modally.
void ShowUserForm(QWidget* parent);
