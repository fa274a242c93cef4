/*
 * Maintains the UserInfo table in a window built on TDataBaseForm's grid and Panel1. The grid
 * lists every user except admin and Boss, and a click on a row copies it into the edits. Add and
 * Modify set EditMode and enable the edits through setEditing; Save validates, inserts or updates,
 * then reloads the grid; Cancel returns to browsing and copies the current row again; Delete
 * removes the named user after a Yes. Rights are never typed: the disabled rights edit is filled
 * only through the rights dialog.
 */
#include "ui/users/tuserform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "config/storabletext.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/keytext.h"
#include "ui/grid/modalwindow.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"
#include "ui/users/tsetauthform.h"

namespace {
// The section used both for the grid's stored layout and for the display labels of its columns.
const QString Section = QStringLiteral("用户信息表");

QLabel* panelLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}
}  // namespace

TUserForm::TUserForm(QWidget* parent)
    : TDataBaseForm(parent),
      EdtUserName(new QLineEdit(Panel1)),
      EdtPwd(new QLineEdit(Panel1)),
      EdtAuth(new QLineEdit(Panel1)),
      sbAuthRef(new QToolButton(Panel1)),
      EdtDesc(new QLineEdit(Panel1)),
      BBtnAdd(new QPushButton(QStringLiteral("增加"), Panel1)),
      BBtnModify(new QPushButton(QStringLiteral("修改"), Panel1)),
      BBtnDel(new QPushButton(QStringLiteral("删除"), Panel1)),
      BBtnSave(new QPushButton(QStringLiteral("保存"), Panel1)),
      BBtnCancel(new QPushButton(QStringLiteral("取消"), Panel1)) {
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("用户信息管理"));
    InitGridInfo(Section);
    buildPanel();

    connect(BBtnAdd, &QPushButton::clicked, this, &TUserForm::BBtnAddClick);
    connect(BBtnModify, &QPushButton::clicked, this, &TUserForm::BBtnModifyClick);
    connect(BBtnDel, &QPushButton::clicked, this, &TUserForm::BBtnDelClick);
    connect(BBtnSave, &QPushButton::clicked, this, &TUserForm::BBtnSaveClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &TUserForm::BBtnCancelClick);
    connect(sbAuthRef, &QToolButton::clicked, this, &TUserForm::sbAuthRefClick);

    // The grid is loaded before copyRow(0) because copyRow reads GridDataSet; the window then
    // starts browsing with the first row shown and selected.
    loadUsers();
    setEditing(false, false);
    copyRow(0);
    SelectRow(0);
}

void TUserForm::buildPanel() {
    EdtUserName->setObjectName(QStringLiteral("EdtUserName"));
    EdtPwd->setObjectName(QStringLiteral("EdtPwd"));
    EdtAuth->setObjectName(QStringLiteral("EdtAuth"));
    sbAuthRef->setObjectName(QStringLiteral("sbAuthRef"));
    EdtDesc->setObjectName(QStringLiteral("EdtDesc"));
    BBtnAdd->setObjectName(QStringLiteral("BBtnAdd"));
    BBtnModify->setObjectName(QStringLiteral("BBtnModify"));
    BBtnDel->setObjectName(QStringLiteral("BBtnDel"));
    BBtnSave->setObjectName(QStringLiteral("BBtnSave"));
    BBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));

    // Limits of 20, 10, 50 and 50 characters, held by the input guard, so a longer stored value
    // still shows whole when a row is copied in.
    LimitLength(EdtUserName, 20);
    LimitLength(EdtPwd, 10);
    EdtPwd->setEchoMode(QLineEdit::Password);
    LimitLength(EdtAuth, 50);
    // Never enabled by setEditing: only the rights dialog behind sbAuthRef changes this text.
    EdtAuth->setEnabled(false);
    LimitLength(EdtDesc, 50);
    sbAuthRef->setText(QStringLiteral("..."));

    auto* fields = new QGridLayout;
    fields->addWidget(panelLabel(QStringLiteral("用户名称："), Panel1), 0, 0);
    fields->addWidget(EdtUserName, 0, 1);
    fields->addWidget(panelLabel(QStringLiteral("登录密码："), Panel1), 0, 2);
    fields->addWidget(EdtPwd, 0, 3);
    fields->addWidget(panelLabel(QStringLiteral("用户权限："), Panel1), 1, 0);
    auto* auth = new QHBoxLayout;
    auth->setSpacing(2);
    auth->addWidget(EdtAuth, 1);
    auth->addWidget(sbAuthRef);
    fields->addLayout(auth, 1, 1);
    fields->addWidget(panelLabel(QStringLiteral("描        述："), Panel1), 1, 2);
    fields->addWidget(EdtDesc, 1, 3);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {BBtnAdd, BBtnModify, BBtnDel, BBtnSave, BBtnCancel})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(Panel1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    WireEnterKey({EdtUserName, EdtPwd, EdtDesc});
    setMinimumSize(640, 420);
}

void TUserForm::loadUsers() {
    BusyScope busy(DBGridEh1);
    // admin and Boss are left out of the list, so this window can neither modify nor delete them.
    DataModule().OpenQuery(GridDataSet, QStringLiteral("Select * from UserInfo where not ((UserName = ") +
                                            QuotedStr(QStringLiteral("admin")) +
                                            QStringLiteral(" ) or (UserName = ") +
                                            QuotedStr(QStringLiteral("Boss")) + QStringLiteral("))"));
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, Section);
    // SavedPwd is hidden from the grid, and LogonPwd is handed to SetPasswordDisplay.
    HideFields(GridDataSet, {QStringLiteral("SavedPwd")});
    SetPasswordDisplay(GridDataSet, QStringLiteral("LogonPwd"));
    GridLayoutChanged();
}

void TUserForm::copyRow(int row) {
    // A row out of range, such as -1 or any row of an empty grid, clears the edits instead.
    if (row < 0 || row >= GridDataSet.recordCount()) {
        clearEdits();
        return;
    }
    EdtUserName->setText(GridDataSet.text(row, QStringLiteral("UserName")));
    EdtPwd->setText(GridDataSet.text(row, QStringLiteral("LogonPwd")));
    EdtAuth->setText(GridDataSet.text(row, QStringLiteral("UserAuth")));
    EdtDesc->setText(GridDataSet.text(row, QStringLiteral("UserDesc")));
}

void TUserForm::clearEdits() {
    for (QLineEdit* edit : {EdtUserName, EdtPwd, EdtAuth, EdtDesc})
        edit->clear();
}

void TUserForm::setEditing(bool editing, bool nameEditable) {
    // The name is editable only while adding, since the update finds its row by the name.
    EdtUserName->setEnabled(editing && nameEditable);
    EdtPwd->setEnabled(editing);
    sbAuthRef->setEnabled(editing);
    EdtDesc->setEnabled(editing);
    BBtnAdd->setEnabled(!editing);
    BBtnModify->setEnabled(!editing);
    BBtnDel->setEnabled(!editing);
    BBtnSave->setEnabled(editing);
    BBtnCancel->setEnabled(editing);
}

bool TUserForm::listsUser(const QString& name) const {
    for (int row = 0; row < GridDataSet.recordCount(); ++row) {
        // Compared with SameKeyText against the rows currently loaded in the grid.
        if (SameKeyText(GridDataSet.text(row, QStringLiteral("UserName")), name))
            return true;
    }
    return false;
}

void TUserForm::DBGridEh1CellClick(int row) {
    copyRow(row);
}

void TUserForm::BBtnAddClick() {
    clearEdits();
    EditMode = Adding;
    setEditing(true, true);
    EdtUserName->setFocus();
}

void TUserForm::BBtnModifyClick() {
    EditMode = Modifying;
    setEditing(true, false);
    EdtPwd->setFocus();
}

void TUserForm::sbAuthRefClick() {
    ShowSetAuth(EdtAuth, this);
}

void TUserForm::BBtnSaveClick() {
    // Does nothing while browsing.
    if (EditMode != Adding && EditMode != Modifying)
        return;
    const QString name = EdtUserName->text().trimmed();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("请输入用户名称"));
        EdtUserName->setFocus();
        return;
    }
    // The logon remembers names in a ";"-separated list of Korvane.ini, which cannot hold every name.
    if (EditMode == Adding) {
        if (const QString character = FirstUnlistableCharacter(name); !character.isEmpty()) {
            ShowInfo(UnstorableCharacterText(QStringLiteral("用户名称"), character));
            EdtUserName->setFocus();
            return;
        }
    }
    // No focus is set, since the rights edit is disabled; the operator goes through the button
    // beside it.
    if (EdtAuth->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入用户权限"));
        return;
    }
    {
        BusyScope busy(DBGridEh1);
        if (EditMode == Adding) {
            // Returning here leaves the form in adding mode so the operator can change the name
            // and save again.
            if (listsUser(name)) {
                ShowInfo(name + QStringLiteral("用户已经存在！"));
                return;
            }
            DataModule().ExecSql(
                QStringLiteral("Insert into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) ") +
                QStringLiteral("Values(") + QuotedTrim(name) + QLatin1Char(',') +
                QuotedTrim(EdtDesc->text()) + QLatin1Char(',') + QuotedTrim(EdtPwd->text()) +
                QLatin1Char(',') + QuotedTrim(EdtAuth->text()) + QLatin1Char(')'));
        } else {
            DataModule().ExecSql(
                QStringLiteral("update UserInfo set ") + QStringLiteral("UserDesc = ") +
                QuotedTrim(EdtDesc->text()) + QStringLiteral(", ") + QStringLiteral("LogonPwd = ") +
                QuotedTrim(EdtPwd->text()) + QStringLiteral(", ") + QStringLiteral("UserAuth = ") +
                QuotedTrim(EdtAuth->text()) + QStringLiteral("  where UserName = ") + QuotedTrim(name));
        }
        // Reloaded inside the busy scope so the grid shows the written row before the cursor
        // returns.
        loadUsers();
    }
    // Back to browsing; the edits keep the text just saved.
    EditMode = Browsing;
    setEditing(false, false);
}

void TUserForm::BBtnDelClick() {
    // The name comes from the edit, which holds the row last copied in, not from the grid
    // selection itself.
    const QString name = EdtUserName->text().trimmed();
    if (name.isEmpty() || !AskYesNo(QStringLiteral("是否删除选中用户信息?")))
        return;
    {
        BusyScope busy(DBGridEh1);
        DataModule().ExecSql(QStringLiteral("delete from UserInfo where UserName = ") + QuotedStr(name));
        loadUsers();
    }
    // The edits are cleared because the row they showed no longer exists.
    clearEdits();
    setEditing(false, false);
}

void TUserForm::BBtnCancelClick() {
    EditMode = Browsing;
    setEditing(false, false);
    const int row = CurrentRow();
    // With no current row the first row is copied, and on an empty grid copyRow clears the edits.
    copyRow(row >= 0 ? row : 0);
}

void ShowUserForm(QWidget* parent) {
    // On the stack: RunModal returns only after the window closes, and the form is freed on
    // return.
    TUserForm form(parent);
    RunModal(form);
}
