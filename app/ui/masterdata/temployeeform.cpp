/*
 * Runs the employee window on the EmployeeInfo table. The constructor lays out the edits and hands
 * them to BuildEditPanel with name and identity number as the key, then loads every row into
 * GridDataSet. After that the base edit flow calls the hooks here: CopyRow on a grid click,
 * ClearEdits before adding, CheckEdits then SaveRecord on Save, and HasRecordKey, DeleteQuestion
 * and DeleteRecord on Delete. Each save or delete runs one SQL statement built from the edits,
 * then reloads the whole table, so the grid always shows what the database holds.
 */
#include "ui/masterdata/temployeeform.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "clock.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/keytext.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

namespace {
// Names both the grid settings section read by InitGridInfo and the display-label section applied
// on every load.
const QString Section = QStringLiteral("员工信息表");
}

TEmployeeForm::TEmployeeForm(QWidget* parent)
    : TMasterDataForm(parent),
      EdtEmployeeName(new QLineEdit(Panel1)),
      EdtEmployeeID(new QLineEdit(Panel1)),
      ceSalary(MakeMoneyEdit(QStringLiteral("ceSalary"), Panel1)),
      EdtTel(new QLineEdit(Panel1)),
      EdtAddress(new QLineEdit(Panel1)),
      DTHireDate(new QDateEdit(Panel1)),
      EdtMemo(new QLineEdit(Panel1)),
      cbHealth(new QCheckBox(QStringLiteral("是否有健康证"), Panel1)) {
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("员工信息"));
    InitGridInfo(Section);
    buildPanel();
    // A failed first load is shown as an error and the window still opens, with an empty grid.
    try {
        loadEmployees();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    // Fills the edits from the first row, or clears them when the query returned no rows.
    ShowRow(0);
}

void TEmployeeForm::buildPanel() {
    EdtEmployeeName->setObjectName(QStringLiteral("EdtEmployeeName"));
    // The caps limit typed text to 20 characters for the name, 18 for the ID and 50 for phone,
    // address and memo.
    LimitLength(EdtEmployeeName, 20);
    EdtEmployeeID->setObjectName(QStringLiteral("EdtEmployeeID"));
    LimitLength(EdtEmployeeID, 18);
    EdtTel->setObjectName(QStringLiteral("EdtTel"));
    LimitLength(EdtTel, 50);
    EdtAddress->setObjectName(QStringLiteral("EdtAddress"));
    LimitLength(EdtAddress, 50);
    DTHireDate->setObjectName(QStringLiteral("DTHireDate"));
    DTHireDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTHireDate->setCalendarPopup(true);
    EdtMemo->setObjectName(QStringLiteral("EdtMemo"));
    LimitLength(EdtMemo, 50);
    cbHealth->setObjectName(QStringLiteral("cbHealth"));
    cbHealth->setStyleSheet(QStringLiteral("color: white;"));

    // Three rows of label and edit pairs across six columns; the memo spans three columns of the
    // last row and the check box the last two.
    auto* fields = new QGridLayout;
    fields->addWidget(MakePanelLabel(QStringLiteral("员工名称："), Panel1), 0, 0);
    fields->addWidget(EdtEmployeeName, 0, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("身份证号："), Panel1), 0, 2);
    fields->addWidget(EdtEmployeeID, 0, 3);
    fields->addWidget(MakePanelLabel(QStringLiteral("工        资："), Panel1), 0, 4);
    fields->addWidget(ceSalary, 0, 5);
    fields->addWidget(MakePanelLabel(QStringLiteral("联系电话："), Panel1), 1, 0);
    fields->addWidget(EdtTel, 1, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("地        址："), Panel1), 1, 2);
    fields->addWidget(EdtAddress, 1, 3);
    fields->addWidget(MakePanelLabel(QStringLiteral("雇用日期："), Panel1), 1, 4);
    fields->addWidget(DTHireDate, 1, 5);
    fields->addWidget(MakePanelLabel(QStringLiteral("备        注："), Panel1), 2, 0);
    fields->addWidget(EdtMemo, 2, 1, 1, 3);
    fields->addWidget(cbHealth, 2, 4, 1, 2);

    // Name and ID form the key, editable only while adding; the other six are values. No control
    // is browse-only; adding focuses the name and modifying the phone.
    BuildEditPanel(fields, {{EdtEmployeeName, EdtEmployeeID},
                            {ceSalary, EdtTel, EdtAddress, DTHireDate, EdtMemo, cbHealth},
                            {},
                            EdtEmployeeName,
                            EdtTel});
    // Enter-key handling is wired for the seven edits; the check box is not in the list.
    WireEnterKey({EdtEmployeeName, EdtEmployeeID, ceSalary, EdtTel, EdtAddress, DTHireDate, EdtMemo});
    resize(780, 480);
}

void TEmployeeForm::loadEmployees() {
    // The scope object lives for the query and the display setup, so its destructor runs even when
    // OpenQuery throws.
    BusyScope busy(DBGridEh1);
    // Replaces the grid's rows with every EmployeeInfo row; a DatabaseError thrown here reaches
    // the caller, which is the constructor's handler or the base save and delete flow.
    DataModule().OpenQuery(GridDataSet, QStringLiteral("Select * from EmployeeInfo"));
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, Section);
    SetMoneyDisplay(GridDataSet, QStringLiteral("Salary"));
    SetYesNoDisplay(GridDataSet, QStringLiteral("IsHealth"), QStringLiteral("有"), QStringLiteral("无"));
    GridLayoutChanged();
}

void TEmployeeForm::CopyRow(int row) {
    EdtEmployeeName->setText(GridDataSet.text(row, QStringLiteral("EmployeeName")));
    EdtEmployeeID->setText(GridDataSet.text(row, QStringLiteral("EmployeeID")));
    ceSalary->setValue(GridDataSet.money(row, QStringLiteral("Salary")).toDouble());
    EdtTel->setText(GridDataSet.text(row, QStringLiteral("Tel")));
    EdtAddress->setText(GridDataSet.text(row, QStringLiteral("Address")));
    // A missing HireDate gives an invalid QDate; the edit then shows today, so saving the row
    // unchanged writes today's date.
    const QDate hired = GridDataSet.date(row, QStringLiteral("HireDate")).date();
    DTHireDate->setDate(hired.isValid() ? hired : Today());
    EdtMemo->setText(GridDataSet.text(row, QStringLiteral("Memo")));
    cbHealth->setChecked(GridDataSet.yesNo(row, QStringLiteral("IsHealth")));
}

// Empty texts, zero salary, today's hire date and an unchecked health box: the state a new record
// starts from.
void TEmployeeForm::ClearEdits() {
    for (QLineEdit* edit : {EdtEmployeeName, EdtEmployeeID, EdtTel, EdtAddress, EdtMemo})
        edit->clear();
    ceSalary->setValue(0);
    DTHireDate->setDate(Today());
    cbHealth->setChecked(false);
}

// The && short-circuits: with both fields blank only the name is reported and focused.
bool TEmployeeForm::CheckEdits() {
    return Require(!EdtEmployeeName->text().trimmed().isEmpty(), QStringLiteral("请输入员工名称"),
                   EdtEmployeeName) &&
           Require(!EdtEmployeeID->text().trimmed().isEmpty(), QStringLiteral("请输入身份证号"),
                   EdtEmployeeID);
}

bool TEmployeeForm::SaveRecord() {
    // Trimmed once, so the ID that is written and the ID used to reselect the row are the same
    // text.
    const QString id = EdtEmployeeID->text().trimmed();
    if (!writeEmployee(EdtEmployeeName->text().trimmed(), id))
        return false;
    // A refused write returns before this reload, so grid and edits stay as they were.
    loadEmployees();
    // The saved row is found again by EmployeeID only, not by name as well.
    SelectRow(GridDataSet.locate(QStringLiteral("EmployeeID"), id));
    return true;
}

bool TEmployeeForm::writeEmployee(const QString& name, const QString& id) {
    BusyScope busy(DBGridEh1);
    // Both texts serve either statement; the hire date is written as the start of the chosen day.
    const QString health = YesNoText(cbHealth->isChecked());
    const QString hired = QuotedStr(SqlDateTimeText(DTHireDate->date().startOfDay()));
    if (EditMode == Adding) {
        // Checks only the rows loaded in the grid; a match needs both name and ID to be equal as
        // SameKeyText compares them.
        for (int row = 0; row < GridDataSet.recordCount(); ++row) {
            if (SameKeyText(GridDataSet.text(row, QStringLiteral("EmployeeName")), name) &&
                SameKeyText(GridDataSet.text(row, QStringLiteral("EmployeeID")), id)) {
                ShowInfo(name + QStringLiteral("员工已经存在！"));
                return false;
            }
        }
        // Values are positional: name, ID, Tel, Salary, Address, IsHealth, HireDate, Memo, so they
        // must follow the column order of EmployeeInfo.
        DataModule().ExecSql(QStringLiteral("Insert into EmployeeInfo Values(") + QuotedStr(name) +
                             QLatin1Char(',') + QuotedStr(id) + QLatin1Char(',') +
                             QuotedTrim(EdtTel->text()) + QLatin1Char(',') + QuotedMoneyText(ceSalary) +
                             QLatin1Char(',') + QuotedTrim(EdtAddress->text()) + QLatin1Char(',') + health +
                             QLatin1Char(',') + hired + QLatin1Char(',') + QuotedTrim(EdtMemo->text()) +
                             QLatin1Char(')'));
        return true;
    }
    // Modifying never changes the key: name and ID only select the row, and every other column is
    // rewritten from the edits.
    DataModule().ExecSql(
        QStringLiteral("update EmployeeInfo set ") + QStringLiteral("Tel = ") + QuotedTrim(EdtTel->text()) +
        QStringLiteral(", ") + QStringLiteral("Salary = ") + QuotedMoneyText(ceSalary) +
        QStringLiteral(", ") + QStringLiteral("Address = ") + QuotedTrim(EdtAddress->text()) +
        QStringLiteral(",") + QStringLiteral("IsHealth = ") + health + QStringLiteral(",") +
        QStringLiteral("HireDate = ") + hired + QStringLiteral(",") + QStringLiteral("Memo = ") +
        QuotedTrim(EdtMemo->text()) + QStringLiteral("  where EmployeeName = ") + QuotedStr(name) +
        QStringLiteral(" and EmployeeID = ") + QuotedStr(id));
    return true;
}

// Same non-blank test on both key parts as CheckEdits applies.
bool TEmployeeForm::HasRecordKey() const {
    return !EdtEmployeeName->text().trimmed().isEmpty() && !EdtEmployeeID->text().trimmed().isEmpty();
}

QString TEmployeeForm::DeleteQuestion() const {
    return QStringLiteral("是否删除选中员工信息?");
}

bool TEmployeeForm::DeleteRecord() {
    BusyScope busy(DBGridEh1);
    // Matches on both name and ID, the same pair an update uses.
    DataModule().ExecSql(QStringLiteral("delete from EmployeeInfo where EmployeeName = ") +
                         QuotedStr(EdtEmployeeName->text().trimmed()) + QStringLiteral(" and EmployeeID = ") +
                         QuotedStr(EdtEmployeeID->text().trimmed()));
    // The reload shows the grid without the deleted row; no row is reselected here.
    loadEmployees();
    return true;
}

// The window is a local object, so it lives until RunModal returns and is destroyed when this
// function ends.
void ShowEmployeeForm(QWidget* parent) {
    TEmployeeForm form(parent);
    RunModal(form);
}
