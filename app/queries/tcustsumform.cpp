/*
 * Builds the customer query window, which lists customers or suppliers from CustInfo and sums
 * their money and bucket columns in labels under the grid. The constructor reads the field list
 * and captions, builds the panel with one checkbox per optional column, and sets the kind radios
 * from the mode. A simple search builds one statement from the chosen field and value, opens it
 * into GridDataSet, re-applies the display setup in ReSetDataSetInfo and refreshes the totals. The
 * detailed search passes the same data set to the conditions dialog instead. In picking mode a
 * double click stores the row's CustID and closes the window, and the picker overload of
 * OpenCustomerQuery returns that value.
 */
#include "queries/tcustsumform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "clock.h"
#include "config/dictionaries.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "queries/shownfields.h"
#include "queries/tdetlsrcsetform.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/gridmodel.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"
#include "ui/printlibrary.h"

namespace {

const QString GridSection = QStringLiteral("客户信息");
// CustType code of a supplier; every other type counts as a customer. simpleStatement and
// fillCustomerTypes both compare against it.
const QString SupplierType = QStringLiteral("11");

// Pairs of column name and checkbox caption for the shown-fields frame, built once on first use.
// cbCustIDClick finds a box's field by dropping the first two characters of the box's object name,
// so each box's name must carry its column after a two-character prefix.
const QList<QPair<QString, QString>>& shownFields() {
    static const QList<QPair<QString, QString>> boxes{{"CustID", "卡号"},
                                                      {"CustName", "客户名称"},
                                                      {"IsVIP", "是否VIP"},
                                                      {"Region", "区域"},
                                                      {"CustType", "客户类别"},
                                                      {"CustAddr", "送水地址"},
                                                      {"SettleMode", "结算方式"},
                                                      {"RegisterDate", "开户日期"},
                                                      {"ContactTel", "联系电话"},
                                                      {"OtherTels", "其他电话"},
                                                      {"UnPayAmt", "未付款"},
                                                      {"BucketAmt", "开户押金"},
                                                      {"RentBucketCount", "押桶数"},
                                                      {"RentBucketAmt", "桶押金"},
                                                      {"OweBucketCount", "欠桶数"},
                                                      {"TicketCount", "水票数量"},
                                                      {"ShipPrice", "送水提成"},
                                                      {"Memo", "备注"}};
    return boxes;
}

}  // namespace

TCustSumForm::TCustSumForm(const QString& mode, bool picking, QWidget* parent)
    : TDataBaseForm(parent),
      rbCustomer(MakePanelRadio(QStringLiteral("rbCustomer"), QStringLiteral("客  户"), Panel1)),
      rbSupplyer(MakePanelRadio(QStringLiteral("rbSupplyer"), QStringLiteral("供货商"), Panel1)),
      cmbSelectItem(MakeComboBox(QStringLiteral("cmbSelectItem"), Panel1)),
      EdtValue(MakeLineEdit(QStringLiteral("EdtValue"), 100, Panel1)),
      cmbValue(MakeComboBox(QStringLiteral("cmbValue"), Panel1)),
      BBtnSimpleSrc(MakeButton(QStringLiteral("BBtnSimpleSrc"), QStringLiteral("查询"), Panel1)),
      BBtnDetlSrc(MakeButton(QStringLiteral("BBtnDetlSrc"), QStringLiteral("详细查询"), Panel1)),
      BBtnPrint(MakeButton(QStringLiteral("BBtnPrint"), QStringLiteral("打印"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)),
      LblTitle(MakePanelLabel(QStringLiteral("客 户 明 细"), Panel1, QStringLiteral("LblTitle"))),
      LblDate(MakePanelLabel(SqlDate(Today()), Panel1, QStringLiteral("LblDate"))),
      LblCustCount(MakePanelLabel({}, Panel1, QStringLiteral("LblCustCount"))),
      LblUnPayAmt(MakePanelLabel({}, Panel1, QStringLiteral("LblUnPayAmt"))),
      LblBucketAmt(MakePanelLabel({}, Panel1, QStringLiteral("LblBucketAmt"))),
      LblRentBucketCount(MakePanelLabel({}, Panel1, QStringLiteral("LblRentBucketCount"))),
      LblRentBucketAmt(MakePanelLabel({}, Panel1, QStringLiteral("LblRentBucketAmt"))),
      LblOweBucketCount(MakePanelLabel({}, Panel1, QStringLiteral("LblOweBucketCount"))),
      LblTicketCount(MakePanelLabel({}, Panel1, QStringLiteral("LblTicketCount"))),
      mode_(mode),
      picking_(picking) {
    setObjectName(QStringLiteral("CustSumForm"));
    setWindowTitle(QStringLiteral("客户查询"));
    // Only the field list and captions; this window keeps no stored column layout.
    BuildPacketFields(GridDataSet, GridIni::PacketFile, GridSection);
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, GridSection);
    buildPanel();

    // Mode "2" starts on suppliers and any other mode on customers; only modes "1" and "2" lock
    // the choice by disabling both radios.
    rbCustomer->setChecked(mode != QLatin1String("2"));
    rbSupplyer->setChecked(mode == QLatin1String("2"));
    const bool fixedKind = mode == QLatin1String("1") || mode == QLatin1String("2");
    rbCustomer->setEnabled(!fixedKind);
    rbSupplyer->setEnabled(!fixedKind);
    // simpleStatement and cmbSelectItemChange match these captions by text, not by index, so any
    // caption changed here must also be changed there.
    cmbSelectItem->addItems({QStringLiteral("卡号"), QStringLiteral("地址"), QStringLiteral("电话"),
                             QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("区域"),
                             QStringLiteral("联系人")});
    // No field is chosen at first, so a simple search returns every row of the chosen kind.
    // cmbSelectItemChange is not connected yet, so this does not trigger it.
    cmbSelectItem->setCurrentIndex(-1);
    cmbValue->setVisible(false);
    // The grid starts empty, so the first totals all read zero.
    ReSetDataSetInfo();
    ShowCustomerTotals();

    connect(cmbSelectItem, &QComboBox::currentIndexChanged, this, &TCustSumForm::cmbSelectItemChange);
    connect(rbCustomer, &QRadioButton::clicked, this, &TCustSumForm::rbSupplyerClick);
    connect(rbSupplyer, &QRadioButton::clicked, this, &TCustSumForm::rbSupplyerClick);
    connect(BBtnSimpleSrc, &QPushButton::clicked, this, &TCustSumForm::BBtnSimpleSrcClick);
    connect(BBtnDetlSrc, &QPushButton::clicked, this, &TCustSumForm::BBtnDetlSrcClick);
    connect(BBtnPrint, &QPushButton::clicked, this, &TCustSumForm::BBtnPrintClick);
    connect(BBtnToExcel, &QPushButton::clicked, this, &TCustSumForm::BBtnToExcelClick);
    // The handler acts only in picking mode; otherwise a double click does nothing.
    connect(DBGridEh1, &QTableView::doubleClicked, this, &TCustSumForm::DBGridEh1DblClick);
    // Each box passes itself to one shared handler, which maps it to its field.
    for (QCheckBox* box : ShownFieldBoxes)
        connect(box, &QCheckBox::clicked, this, [this, box] { cbCustIDClick(box); });
}

void TCustSumForm::buildPanel() {
    LayOutQueryPanel(Panel1, LblTitle, LblDate,
                     {rbCustomer, rbSupplyer, MakePanelLabel(QStringLiteral("条件："), Panel1), cmbSelectItem,
                      EdtValue, cmbValue, BBtnSimpleSrc, BBtnDetlSrc, BBtnPrint, BBtnToExcel},
                     MakeShownFieldsFrame(shownFields(), Panel1, &ShownFieldBoxes),
                     {LblCustCount, LblUnPayAmt, LblBucketAmt, LblRentBucketCount, LblRentBucketAmt,
                      LblOweBucketCount, LblTicketCount});
    resize(980, 600);
}

// The CustTypeClause text is appended directly after the like condition in simpleStatement.
QString TCustSumForm::kindClause() const {
    return CustTypeClause(QStringLiteral("CustType"), rbCustomer->isChecked());
}

// Returns one of three statement forms. With no field chosen or a blank value, only the kind
// filter applies, e.g. "Select * from CustInfo where CustType <> '11'" for customers. The 类别 and
// 区域 fields compare the dictionary code of the chosen name, with no kind clause added. Every other
// field uses a like match plus the kind clause; for example, 名称 with "Wang" gives "Select * from
// CustInfo where CustName like <pattern>" followed by kindClause.
QString TCustSumForm::simpleStatement() const {
    const QString field = cmbSelectItem->currentText();
    const bool listField = field == QStringLiteral("类别") || field == QStringLiteral("区域");
    // For the two list fields, the value comes from the hidden-or-shown combo box; for the others
    // it comes from the line edit. Surrounding blanks are dropped before the empty check.
    const QString value = (listField ? cmbValue->currentText() : EdtValue->text()).trimmed();
    const QString select = QStringLiteral("Select * from CustInfo where ");
    if (cmbSelectItem->currentIndex() < 0 || value.isEmpty())
        return select +
               (rbCustomer->isChecked() ? QStringLiteral("CustType <> ") : QStringLiteral("CustType = ")) +
               QuotedStr(SupplierType);
    if (field == QStringLiteral("类别"))
        return select + QStringLiteral("CustType = ") + QuotedStr(DictCodeOfName(DictParam::CustType, value));
    if (field == QStringLiteral("区域"))
        return select + QStringLiteral("Region = ") + QuotedStr(DictCodeOfName(DictParam::Region, value));
    QString column;
    if (field == QStringLiteral("卡号"))
        column = QStringLiteral("CustID");
    else if (field == QStringLiteral("地址"))
        column = QStringLiteral("CustAddr");
    else if (field == QStringLiteral("电话"))
        column = QStringLiteral("ContactTel");
    else if (field == QStringLiteral("名称"))
        column = QStringLiteral("CustName");
    else
        column = QStringLiteral("ContactName");
    return select + column + QStringLiteral(" like ") + LikePattern(value) + kindClause();
}

void TCustSumForm::BBtnSimpleSrcClick() {
    // The totals callback is given to OpenGridQuery along with the statement, which is sorted by
    // CustID.
    if (!OpenGridQuery(simpleStatement() + QStringLiteral(" order by CustID"), {},
                       [this](bool) { ShowCustomerTotals(); }))
        return;
    // The reopened data set gets its captions, hidden columns and display formats again before the
    // totals and the first-row selection.
    ReSetDataSetInfo();
    ShowCustomerTotals();
    if (!GridDataSet.isEmpty())
        SelectRow(0);
}

void TCustSumForm::BBtnDetlSrcClick() {
    // The detailed search fills the grid itself: the simple search's rows still coming would join it.
    GridList()->finish();
    // The dialog runs its own query into GridDataSet and calls the totals callback only after a
    // successful search; the result is ignored, so the display setup below runs whether the dialog
    // was accepted or closed.
    OpenCustomerConditions(
        GridDataSet, [this] { ShowCustomerTotals(); }, this);
    ReSetDataSetInfo();
    if (!GridDataSet.isEmpty())
        SelectRow(0);
}

void TCustSumForm::BBtnPrintClick() {
    // Printing goes ahead only when FinishGridRows returns true.
    if (!FinishGridRows())
        return;
    PrintGridRows(QStringLiteral("客户查询"), QStringList{QString()}, *gridModel());
}

void TCustSumForm::BBtnToExcelClick() {
    ExportGridRows();
}

// The order matters: captions first, then the hidden fields, dictionary and yes/no displays, money
// formats and checkbox visibility, with GridLayoutChanged last so the grid picks up every change
// at once.
void TCustSumForm::ReSetDataSetInfo() {
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, GridSection);
    HideFields(GridDataSet, {QStringLiteral("DeliverFreq"), QStringLiteral("WashFreq"),
                             QStringLiteral("LastDeliverDate"), QStringLiteral("LastWashDate")});
    SetDictDisplay(GridDataSet, QStringLiteral("Region"), DictParam::Region);
    SetDictDisplay(GridDataSet, QStringLiteral("CustType"), DictParam::CustType);
    SetDictDisplay(GridDataSet, QStringLiteral("SettleMode"), DictParam::SettleMode);
    SetYesNoDisplay(GridDataSet, QStringLiteral("IsVIP"));
    // Bucket counts are whole numbers; only the amounts are money.
    for (const char* money : {"RentBucketAmt", "BucketAmt", "ShipPrice"})
        SetMoneyDisplay(GridDataSet, QString::fromLatin1(money));
    // The checkbox states decide the visibility of the fields the boxes cover, on top of the
    // fields hidden above.
    ApplyShownFields(GridDataSet, ShownFieldBoxes);
    GridLayoutChanged();
}

// Sums every loaded row: money columns as Money, bucket and ticket counts as 64-bit integers. An
// empty grid gives a count of zero and all sums zero. The money sums are written through
// ShortestDecimal, and every figure goes through WholeListFigure.
void TCustSumForm::ShowCustomerTotals() {
    Money unPaid, bucketAmt, rentBucketAmt;
    qlonglong rentBuckets = 0, oweBuckets = 0, tickets = 0;
    for (int row = 0; row < GridDataSet.recordCount(); ++row) {
        unPaid += GridDataSet.money(row, QStringLiteral("UnPayAmt"));
        bucketAmt += GridDataSet.money(row, QStringLiteral("BucketAmt"));
        rentBucketAmt += GridDataSet.money(row, QStringLiteral("RentBucketAmt"));
        rentBuckets += GridDataSet.integer(row, QStringLiteral("RentBucketCount"));
        oweBuckets += GridDataSet.integer(row, QStringLiteral("OweBucketCount"));
        tickets += GridDataSet.integer(row, QStringLiteral("TicketCount"));
    }
    LblCustCount->setText(QStringLiteral("客户总数：") +
                          WholeListFigure(QString::number(GridDataSet.recordCount())));
    LblUnPayAmt->setText(QStringLiteral("未付款合计：") + WholeListFigure(ShortestDecimal(unPaid)));
    LblBucketAmt->setText(QStringLiteral("开户押金合计：") + WholeListFigure(ShortestDecimal(bucketAmt)));
    LblRentBucketCount->setText(QStringLiteral("总押桶数：") + WholeListFigure(QString::number(rentBuckets)));
    LblRentBucketAmt->setText(QStringLiteral("押桶金合计：") +
                              WholeListFigure(ShortestDecimal(rentBucketAmt)));
    LblOweBucketCount->setText(QStringLiteral("总欠桶数：") + WholeListFigure(QString::number(oweBuckets)));
    LblTicketCount->setText(QStringLiteral("水票合计：") + WholeListFigure(QString::number(tickets)));
}

// Clears both value inputs, then fills the list for the two list fields. 区域 preselects its first
// entry when the list has any; 类别 is left with no selection by fillCustomerTypes. Only the input
// that fits the field stays visible.
void TCustSumForm::cmbSelectItemChange() {
    EdtValue->clear();
    cmbValue->setCurrentIndex(-1);
    const QString field = cmbSelectItem->currentText();
    const bool listField = field == QStringLiteral("类别") || field == QStringLiteral("区域");
    if (field == QStringLiteral("类别")) {
        fillCustomerTypes();
    } else if (field == QStringLiteral("区域")) {
        FillDictCombo(DictParam::Region, cmbValue);
        cmbValue->setCurrentIndex(cmbValue->count() > 0 ? 0 : -1);
    }
    cmbValue->setVisible(listField);
    EdtValue->setVisible(!listField);
}

// Refills the type list by kind. For customers, the scan from the end removes only the first
// supplier-coded entry it finds and stops there. For suppliers, it keeps only the supplier-coded
// entries. Scanning backwards keeps the indexes of entries not yet visited valid as items are
// removed.
void TCustSumForm::fillCustomerTypes() {
    FillDictCombo(DictParam::CustType, cmbValue);
    const auto isSupplier = [this](int i) {
        return DictCodeOfName(DictParam::CustType, cmbValue->itemText(i)) == SupplierType;
    };
    if (rbCustomer->isChecked()) {
        for (int i = cmbValue->count() - 1; i >= 0; --i) {
            if (isSupplier(i)) {
                cmbValue->removeItem(i);
                break;
            }
        }
    } else {
        for (int i = cmbValue->count() - 1; i >= 0; --i)
            if (!isSupplier(i))
                cmbValue->removeItem(i);
    }
    cmbValue->setCurrentIndex(-1);
}

// Both radios connect here, so switching kind always rebuilds the type list, even while another
// field is chosen and the list is hidden.
void TCustSumForm::rbSupplyerClick() {
    fillCustomerTypes();
}

// A box whose name maps to no field in the data set is ignored.
void TCustSumForm::cbCustIDClick(QCheckBox* box) {
    if (Field* field = GridDataSet.findField(box->objectName().mid(2))) {
        field->visible = box->isChecked();
        GridLayoutChanged();
    }
}

// Without picking mode or a current row this returns at once; otherwise the CustID is stored and
// close ends the modal run.
void TCustSumForm::DBGridEh1DblClick() {
    const int row = CurrentRow();
    if (!picking_ || row < 0)
        return;
    picked_ = GridDataSet.text(row, QStringLiteral("CustID"));
    close();
}

void OpenCustomerQuery(QWidget* parent) {
    TCustSumForm form({}, false, parent);
    RunModal(form);
}

// The form stays alive until RunModal returns, so the picked number is read before the form is
// destroyed and is returned by value.
QString OpenCustomerQuery(QWidget* parent, const QString& mode) {
    TCustSumForm form(mode, true, parent);
    RunModal(form);
    return form.PickedCustID();
}
