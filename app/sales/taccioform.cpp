/*
 * Runs the hand-entered cost ledger window on top of TMasterDataForm, which drives the add, modify
 * and delete cycle through the overridden hooks. The constructor builds the edit panel, fills the
 * cost types and reads the valid rows of MoneySrc "2" into GridDataSet. CopyRow moves a grid row
 * into the edits and CheckEdits validates them. SaveRecord writes them through writeCost in one
 * transaction, then rereads the list and reselects the saved row by its CostID. BeginModify fixes
 * modifiedCostId_, which the update in writeCost targets. Deleting sets IsValid to false and
 * rereads the list.
 */
#include "sales/taccioform.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "appstate.h"
#include "clock.h"
#include "config/dictionaries.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "data/transaction.h"
#include "sales/ledger/ledgerdisplay.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

namespace {

const QString Section = QStringLiteral("费用信息");

// An amount as it goes into a statement: the edit's value, never its text.
QString amountOf(const QDoubleSpinBox* edit) {
    return ShortestDecimal(Money::fromDouble(edit->value()));
}

}  // namespace

TAccIOForm::TAccIOForm(QWidget* parent)
    : TMasterDataForm(parent),
      DTAccDate(new QDateTimeEdit(Panel1)),
      cmbAccType(new QComboBox(Panel1)),
      ceAccAmt(MakeMoneyEdit(QStringLiteral("ceAccAmt"), Panel1)),
      ceRealAmt(MakeMoneyEdit(QStringLiteral("ceRealAmt"), Panel1)),
      EdtMemo(new QLineEdit(Panel1)),
      cmbAccName(new QComboBox(Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)) {
    setObjectName(QStringLiteral("AccIOForm"));
    setWindowTitle(QStringLiteral("费用信息"));
    InitGridInfo(Section);
    buildPanel();

    connect(BBtnToExcel, &QPushButton::clicked, this, &TAccIOForm::BBtnToExcelClick);
    // Typing a cost amount copies it into the real amount, so a cost paid in full needs one entry.
    // A real amount typed by hand is overwritten again each time the cost amount changes.
    connect(ceAccAmt, &QDoubleSpinBox::valueChanged, ceRealAmt, &QDoubleSpinBox::setValue);

    DTAccDate->setDateTime(Now());
    FillDictCombo(DictParam::CostType, cmbAccType);
    // The first type is chosen when the dictionary has any. Index -1 leaves the combo blank, which
    // CheckEdits then rejects as a missing type.
    cmbAccType->setCurrentIndex(cmbAccType->count() > 0 ? 0 : -1);
    // A failed read is shown but the window still opens; the first row is selected below only when
    // rows were read.
    try {
        loadCosts();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    if (!GridDataSet.isEmpty()) {
        SelectRow(0);
        ShowRow(0);
    }
}

void TAccIOForm::buildPanel() {
    DTAccDate->setObjectName(QStringLiteral("DTAccDate"));
    DTAccDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTAccDate->setCalendarPopup(true);
    cmbAccType->setObjectName(QStringLiteral("cmbAccType"));
    EdtMemo->setObjectName(QStringLiteral("EdtMemo"));
    LimitLength(EdtMemo, 20);
    cmbAccName->setObjectName(QStringLiteral("cmbAccName"));
    // Editable with NoInsert: a name outside the list can be typed and saved, but it is never
    // added to the drop-down list.
    cmbAccName->setEditable(true);
    cmbAccName->setInsertPolicy(QComboBox::NoInsert);
    cmbAccName->addItems({QStringLiteral("水杯"), QStringLiteral("饮水机"), QStringLiteral("办公费"),
                          QStringLiteral("车费"), QStringLiteral("油费"), QStringLiteral("维修费"),
                          QStringLiteral("房租费"), QStringLiteral("水费"), QStringLiteral("电费"),
                          QStringLiteral("伙食费"), QStringLiteral("水款"), QStringLiteral("其他")});
    LimitLength(cmbAccName->lineEdit(), 50);

    auto* fields = new QGridLayout;
    fields->addWidget(MakePanelLabel(QStringLiteral("项目名称："), Panel1), 0, 0);
    fields->addWidget(cmbAccName, 0, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("费用类型："), Panel1), 0, 2);
    fields->addWidget(cmbAccType, 0, 3);
    fields->addWidget(MakePanelLabel(QStringLiteral("费用日期："), Panel1), 0, 4);
    fields->addWidget(DTAccDate, 0, 5);
    fields->addWidget(MakePanelLabel(QStringLiteral("费用金额："), Panel1), 1, 0);
    fields->addWidget(ceAccAmt, 1, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("实际金额："), Panel1), 1, 2);
    fields->addWidget(ceRealAmt, 1, 3);
    fields->addWidget(MakePanelLabel(QStringLiteral("备         注："), Panel1), 1, 4);
    fields->addWidget(EdtMemo, 1, 5);
    for (int column : {1, 3, 5})
        fields->setColumnStretch(column, 1);

    BuildEditPanel(fields,
                   {{},
                    {cmbAccName, cmbAccType, DTAccDate, ceAccAmt, ceRealAmt, EdtMemo},
                    {BBtnToExcel},
                    cmbAccName,
                    cmbAccName},
                   {BBtnToExcel});
    WireEnterKey({cmbAccName, cmbAccType, DTAccDate, ceAccAmt, ceRealAmt, EdtMemo});
    resize(820, 480);
}

void TAccIOForm::loadCosts() {
    BusyScope busy(DBGridEh1);
    // Only rows with MoneySrc "2" that are still valid are listed, so rows deleted here and rows
    // from other money sources stay out of the grid.
    DataModule().OpenQuery(GridDataSet, QStringLiteral("Select * from CostInfo where MoneySrc = ") +
                                            QuotedStr(QStringLiteral("2")) +
                                            QStringLiteral(" and IsValid = ") + YesNoText(true));
    ApplyLedgerDisplay(GridDataSet);
    // Both columns hold the same value on every listed row, so showing them would add nothing.
    HideFields(GridDataSet, {QStringLiteral("MoneySrc"), QStringLiteral("IsValid")});
    GridLayoutChanged();
}

void TAccIOForm::CopyRow(int row) {
    const QDateTime date = GridDataSet.date(row, QStringLiteral("CostDate"));
    // A row without a valid date falls back to now, so the date edit never receives an invalid
    // value.
    DTAccDate->setDateTime(date.isValid() ? date : Now());
    cmbAccName->setCurrentText(GridDataSet.text(row, QStringLiteral("CostName")));
    // The row stores the type's code; DictIndexOfCode maps it back to the combo position.
    cmbAccType->setCurrentIndex(
        DictIndexOfCode(DictParam::CostType, GridDataSet.text(row, QStringLiteral("CostType"))));
    ceAccAmt->setValue(GridDataSet.money(row, QStringLiteral("CostAmt")).toDouble());
    ceRealAmt->setValue(GridDataSet.money(row, QStringLiteral("RealAmt")).toDouble());
    EdtMemo->setText(GridDataSet.text(row, QStringLiteral("Memo")));
}

void TAccIOForm::ClearEdits() {
    cmbAccName->setCurrentText(QString());
    cmbAccType->setCurrentIndex(-1);
    ceAccAmt->setValue(0);
    ceRealAmt->setValue(0);
    EdtMemo->clear();
}

void TAccIOForm::FillDefaults() {
    DTAccDate->setDateTime(Now());
}

bool TAccIOForm::BeginModify() {
    const int row = CurrentRow();
    if (row < 0) {
        ShowInfo(QStringLiteral("请先选择要修改的费用信息!"));
        return false;
    }
    // The update in writeCost uses this id even if the grid selection moves before the save.
    modifiedCostId_ = GridDataSet.integer(row, QStringLiteral("CostID"));
    return true;
}

bool TAccIOForm::CheckEdits() {
    // The && chain stops at the first false Require. The fields are checked in the order name,
    // type, cost amount, real amount. Only the name is trimmed, so a name of spaces alone fails.
    return Require(!cmbAccName->currentText().trimmed().isEmpty(), QStringLiteral("请输入项目名称!"),
                   cmbAccName) &&
           Require(!cmbAccType->currentText().isEmpty(), QStringLiteral("请输入费用类型!"), cmbAccType) &&
           Require(ceAccAmt->hasAcceptableInput(), QStringLiteral("费用金额应为数字!"), ceAccAmt) &&
           Require(ceRealAmt->hasAcceptableInput(), QStringLiteral("实际金额应为数字!"), ceRealAmt);
}

bool TAccIOForm::SaveRecord() {
    BusyScope busy(DBGridEh1);
    // Stays 0 when writeCost throws; the early return keeps that value from being looked up.
    qlonglong costId = 0;
    try {
        costId = writeCost();
    } catch (const DatabaseError& e) {
        ShowInfo(QStringLiteral("费用信息保存失败：") + e.text());
        return false;
    }
    // Saved: a list that cannot be read again is the error box's business, the save stands.
    try {
        loadCosts();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    // The fields show the row as stored.
    const int row = GridDataSet.locate(QStringLiteral("CostID"), QString::number(costId));
    SelectRow(row);
    ShowRow(row);
    return true;
}

qlonglong TAccIOForm::writeCost() {
    TDMWater& dm = DataModule();
    const QString date = QuotedStr(SqlDateTimeText(DTAccDate->dateTime()));
    // The combo shows the type's name, but the row stores its code, trimmed and quoted here.
    const QString code = QuotedTrim(DictCodeOfName(DictParam::CostType, cmbAccType->currentText()));
    qlonglong costId = modifiedCostId_;
    // The insert and the read-back of its id run in one transaction, as does the update. A
    // DatabaseError escapes to SaveRecord, which reports it.
    RunInTransaction(dm, [&] {
        if (EditMode == Adding) {
            dm.ExecSql(QStringLiteral(
                           "Insert into CostInfo (CostDate, CostName, CostType, CostAmt, RealAmt, Memo, ") +
                       QStringLiteral("AgentName, MoneySrc, IsValid) Values( ") + date + QLatin1Char(',') +
                       QuotedTrim(cmbAccName->currentText()) + QLatin1Char(',') + code + QLatin1Char(',') +
                       amountOf(ceAccAmt) + QLatin1Char(',') + amountOf(ceRealAmt) + QLatin1Char(',') +
                       QuotedTrim(EdtMemo->text()) + QLatin1Char(',') + QuotedTrim(App().CurUserName) +
                       QLatin1Char(',') + QuotedStr(QStringLiteral("2")) + QLatin1Char(',') +
                       YesNoText(true) + QLatin1Char(')'));
            // The new row's id is taken as the largest CostID once the insert is done. The return
            // ends the lambda so the update below is skipped.
            costId = dm.OpenFigure(QStringLiteral("Select Max(CostID) from CostInfo")).toLongLong();
            return;
        }
        // A change rewrites only the six edited columns; AgentName, MoneySrc and IsValid keep what
        // the insert stored.
        dm.ExecSql(QStringLiteral("update CostInfo set ") + QStringLiteral("CostDate = ") + date +
                   QLatin1Char(',') + QStringLiteral("CostName = ") + QuotedTrim(cmbAccName->currentText()) +
                   QStringLiteral(", ") + QStringLiteral("CostType = ") + code + QLatin1Char(',') +
                   QStringLiteral("CostAmt = ") + amountOf(ceAccAmt) + QLatin1Char(',') +
                   QStringLiteral("RealAmt = ") + amountOf(ceRealAmt) + QLatin1Char(',') +
                   QStringLiteral("Memo = ") + QuotedTrim(EdtMemo->text()) +
                   QStringLiteral("  where CostID = ") + QString::number(modifiedCostId_));
    });
    return costId;
}

bool TAccIOForm::HasRecordKey() const {
    // Any selected row counts as having a key; the CostID itself is read in DeleteRecord.
    return CurrentRow() >= 0;
}

QString TAccIOForm::DeleteQuestion() const {
    return QStringLiteral("是否删除选中费用信息?");
}

bool TAccIOForm::DeleteRecord() {
    const int row = CurrentRow();
    // The id is read before the list is reread, because loadCosts replaces GridDataSet and row
    // could then point at another cost.
    const qlonglong costId = GridDataSet.integer(row, QStringLiteral("CostID"));
    BusyScope busy(DBGridEh1);
    DataModule().ExecSql(QStringLiteral("Update CostInfo Set IsValid = ") + YesNoText(false) +
                         QStringLiteral(" where CostID = ") + QString::number(costId));
    // Deleted: a list that cannot be read again is the error box's business, the deletion stands and
    // the row leaves the list, so that nobody deletes it twice.
    try {
        loadCosts();
    } catch (const DatabaseError& e) {
        // The row is removed by hand only when the reread failed. On success the reread list
        // already leaves it out, since its IsValid is now false.
        GridDataSet.deleteRow(row);
        ShowError(e.text());
    }
    // The fields go empty; no row stays chosen for changing until one is clicked.
    SelectRow(-1);
    return true;
}

void TAccIOForm::BBtnToExcelClick() {
    ExportGridRows();
}

void ShowAccIOForm(QWidget* parent) {
    // The form is a local, so it is destroyed when this function returns after RunModal.
    TAccIOForm form(parent);
    RunModal(form);
}
