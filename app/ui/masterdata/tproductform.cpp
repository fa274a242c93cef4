/*
 * Runs the product window on the ProductInfo table. The grid stores each product's type as an
 * OrderType dictionary code, while the combo shows names; CopyRow and productCode translate
 * between the two. Every load also recomputes the read-only water and bucket totals. CopyRow
 * remembers the stock it showed in loadedStore_, and writeProduct compares against it so that an
 * update writes the stock only when the operator changed it. A delete is refused while any order
 * names the product, and an extra export button hands the grid rows to ExportGridRows.
 */
#include "ui/masterdata/tproductform.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "config/dictionaries.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/keytext.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/masterdata/producttotals.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

namespace {
// Names the grid settings section and the display-label section.
const QString Section = QStringLiteral("产品信息表");
}

TProductForm::TProductForm(QWidget* parent)
    : TMasterDataForm(parent),
      EdtProductName(new QLineEdit(Panel1)),
      cmbProductType(new QComboBox(Panel1)),
      ceOrderPrice(MakeMoneyEdit(QStringLiteral("ceOrderPrice"), Panel1)),
      ceStore(MakeWholeNumberEdit(QStringLiteral("ceStore"), Panel1)),
      ceSellPrice(MakeMoneyEdit(QStringLiteral("ceSellPrice"), Panel1)),
      EdtMemo(new QLineEdit(Panel1)),
      ceWaterCount(MakeWholeNumberEdit(QStringLiteral("ceWaterCount"), Panel1)),
      ceBucketCount(MakeWholeNumberEdit(QStringLiteral("ceBucketCount"), Panel1)),
      BBtnToExcel(MakeButton(QStringLiteral("BBtnToExcel"), QStringLiteral("导出"), Panel1)) {
    setObjectName(QStringLiteral("ProductForm"));
    setWindowTitle(QStringLiteral("产品信息"));
    InitGridInfo(Section);
    buildPanel();

    // The export button was created in the initializer list and goes to BuildEditPanel as an extra
    // button after the standard five.
    connect(BBtnToExcel, &QPushButton::clicked, this, &TProductForm::BBtnToExcelClick);

    // Filled before the first load and ShowRow, so CopyRow can map the first row's type code to a
    // combo index.
    FillDictCombo(DictParam::OrderType, cmbProductType);
    try {
        loadProducts();
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
    ShowRow(0);
}

void TProductForm::buildPanel() {
    EdtProductName->setObjectName(QStringLiteral("EdtProductName"));
    LimitLength(EdtProductName, 20);
    cmbProductType->setObjectName(QStringLiteral("cmbProductType"));
    EdtMemo->setObjectName(QStringLiteral("EdtMemo"));
    LimitLength(EdtMemo, 50);
    // The totals are outputs only and are not in any role list given to BuildEditPanel.
    ceWaterCount->setReadOnly(true);
    ceBucketCount->setReadOnly(true);

    auto* fields = new QGridLayout;
    fields->addWidget(MakePanelLabel(QStringLiteral("产品名称："), Panel1), 0, 0);
    fields->addWidget(EdtProductName, 0, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("产品类型："), Panel1), 0, 2);
    fields->addWidget(cmbProductType, 0, 3);
    fields->addWidget(MakePanelLabel(QStringLiteral("饮用水数量："), Panel1), 0, 4);
    fields->addWidget(ceWaterCount, 0, 5);
    fields->addWidget(MakePanelLabel(QStringLiteral("进货价格："), Panel1), 1, 0);
    fields->addWidget(ceOrderPrice, 1, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("销售价格："), Panel1), 1, 2);
    fields->addWidget(ceSellPrice, 1, 3);
    fields->addWidget(MakePanelLabel(QStringLiteral("空桶数量："), Panel1), 1, 4);
    fields->addWidget(ceBucketCount, 1, 5);
    fields->addWidget(MakePanelLabel(QStringLiteral("库         存："), Panel1), 2, 0);
    fields->addWidget(ceStore, 2, 1);
    fields->addWidget(MakePanelLabel(QStringLiteral("备         注："), Panel1), 2, 2);
    fields->addWidget(EdtMemo, 2, 3, 1, 3);

    // Name and type form the key, editable only while adding; prices, stock and memo are values.
    // Adding focuses the name and modifying the order price.
    BuildEditPanel(fields,
                   {{EdtProductName, cmbProductType},
                    {ceOrderPrice, ceStore, ceSellPrice, EdtMemo},
                    {},
                    EdtProductName,
                    ceOrderPrice},
                   {BBtnToExcel});
    // The two read-only totals are left out of the Enter-key chain.
    WireEnterKey({EdtProductName, cmbProductType, ceOrderPrice, ceStore, ceSellPrice, EdtMemo});
    resize(760, 480);
}

void TProductForm::loadProducts() {
    BusyScope busy(DBGridEh1);
    DataModule().OpenQuery(GridDataSet, QStringLiteral("Select * from ProductInfo"));
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, Section);
    // The grid keeps the stored type codes; SetDictDisplay shows them through the OrderType
    // dictionary.
    SetDictDisplay(GridDataSet, QStringLiteral("ProductType"), DictParam::OrderType);
    SetMoneyDisplay(GridDataSet, QStringLiteral("OrderPrice"));
    SetMoneyDisplay(GridDataSet, QStringLiteral("RefSellPrice"));
    GridLayoutChanged();
    // Totals come from the rows just loaded, so they follow every save and delete; rows of type
    // "1" with 40 and 10 and of type "2" with 15 give water 50 and buckets 15.
    const ProductTotals totals = ComputeProductTotals(GridDataSet);
    ceWaterCount->setValue(int(totals.water));
    ceBucketCount->setValue(int(totals.buckets));
}

void TProductForm::CopyRow(int row) {
    EdtProductName->setText(GridDataSet.text(row, QStringLiteral("ProductName")));
    // The combo was filled from the same OrderType dictionary in the constructor, so the index
    // matches the stored code.
    cmbProductType->setCurrentIndex(
        DictIndexOfCode(DictParam::OrderType, GridDataSet.text(row, QStringLiteral("ProductType"))));
    ceOrderPrice->setValue(GridDataSet.money(row, QStringLiteral("OrderPrice")).toDouble());
    // Remembers the stock as shown, for writeProduct to decide whether an update writes it.
    loadedStore_ = int(GridDataSet.integer(row, QStringLiteral("QuantityInStore")));
    ceStore->setValue(loadedStore_);
    ceSellPrice->setValue(GridDataSet.money(row, QStringLiteral("RefSellPrice")).toDouble());
    EdtMemo->setText(GridDataSet.text(row, QStringLiteral("Memo")));
}

void TProductForm::ClearEdits() {
    EdtProductName->clear();
    // Index -1 leaves the type blank, so CheckEdits refuses until a type is chosen.
    cmbProductType->setCurrentIndex(-1);
    ceOrderPrice->setValue(0);
    ceStore->setValue(0);
    ceSellPrice->setValue(0);
    EdtMemo->clear();
}

// A new record starts with the first type; an empty combo stays blank and CheckEdits then refuses.
void TProductForm::FillDefaults() {
    cmbProductType->setCurrentIndex(cmbProductType->count() > 0 ? 0 : -1);
}

// Turns the shown type name back into its code, the value every statement uses as part of the key.
QString TProductForm::productCode() const {
    return DictCodeOfName(DictParam::OrderType, cmbProductType->currentText());
}

bool TProductForm::CheckEdits() {
    return Require(!EdtProductName->text().trimmed().isEmpty(), QStringLiteral("请输入产品名称"),
                   EdtProductName) &&
           Require(!cmbProductType->currentText().isEmpty(), QStringLiteral("请输入产品类型"),
                   cmbProductType);
}

// The saved row is found again by name only, not by type as well.
bool TProductForm::SaveRecord() {
    const QString name = EdtProductName->text().trimmed();
    if (!writeProduct(name, productCode()))
        return false;
    loadProducts();
    SelectRow(GridDataSet.locate(QStringLiteral("ProductName"), name));
    return true;
}

bool TProductForm::writeProduct(const QString& name, const QString& code) {
    BusyScope busy(DBGridEh1);
    if (EditMode == Adding) {
        // Checks only the loaded rows; a match needs both name and type code to be equal as
        // SameKeyText compares them.
        for (int row = 0; row < GridDataSet.recordCount(); ++row) {
            if (SameKeyText(GridDataSet.text(row, QStringLiteral("ProductName")), name) &&
                SameKeyText(GridDataSet.text(row, QStringLiteral("ProductType")), code)) {
                ShowInfo(name + cmbProductType->currentText().trimmed() +
                         QStringLiteral("产品信息已经存在！"));
                return false;
            }
        }
        // Values are positional: name, type code, order price, stock, sell price, memo, following
        // the column order of ProductInfo.
        DataModule().ExecSql(
            QStringLiteral("Insert into ProductInfo Values( ") + QuotedStr(name) + QLatin1Char(',') +
            QuotedStr(code) + QLatin1Char(',') + QuotedMoneyText(ceOrderPrice) + QLatin1Char(',') +
            QuotedStr(QString::number(ceStore->value())) + QLatin1Char(',') + QuotedMoneyText(ceSellPrice) +
            QLatin1Char(',') + QuotedTrim(EdtMemo->text()) + QLatin1Char(')'));
        return true;
    }
    // The stock moves with every posting, also on other counters while this window is open: written
    // back unchanged it would undo their movements. Only a figure the operator typed is written.
    const QString store = ceStore->value() == loadedStore_
                              ? QString()
                              : QStringLiteral("QuantityInStore = ") +
                                    QuotedStr(QString::number(ceStore->value())) + QStringLiteral(", ");
    // Name and type only select the row; being keys, they cannot change while modifying.
    DataModule().ExecSql(QStringLiteral("update ProductInfo set ") + QStringLiteral("OrderPrice = ") +
                         QuotedMoneyText(ceOrderPrice) + QStringLiteral(", ") + store +
                         QStringLiteral("RefSellPrice = ") + QuotedMoneyText(ceSellPrice) +
                         QStringLiteral(",") + QStringLiteral("Memo = ") + QuotedTrim(EdtMemo->text()) +
                         QStringLiteral("  where ProductName = ") + QuotedStr(name) +
                         QStringLiteral(" and ProductType = ") + QuotedStr(code));
    return true;
}

bool TProductForm::HasRecordKey() const {
    return !EdtProductName->text().trimmed().isEmpty() && !cmbProductType->currentText().isEmpty();
}

QString TProductForm::DeleteQuestion() const {
    return QStringLiteral("是否删除选中产品信息?");
}

// Both key values are read from the edits before any query runs.
bool TProductForm::DeleteRecord() {
    const QString name = EdtProductName->text().trimmed();
    const QString code = productCode();
    BusyScope busy(DBGridEh1);
    // Orders are matched by OrderType equal to the product's type code and by ProductName; any
    // match refuses the delete and nothing is removed.
    DataModule().OpenQuery(OtherADO, QStringLiteral("Select * from Orders where OrderType = ") +
                                         QuotedStr(code) + QStringLiteral(" and ProductName = ") +
                                         QuotedStr(name));
    if (!OtherADO.isEmpty()) {
        ShowInfo(QStringLiteral("该产品已有订单，请先修改该类产品订单信息!"));
        return false;
    }
    DataModule().ExecSql(QStringLiteral("delete from ProductInfo where ProductName = ") + QuotedStr(name) +
                         QStringLiteral(" and ProductType = ") + QuotedStr(code));
    // The reload also refreshes the water and bucket totals.
    loadProducts();
    return true;
}

void TProductForm::BBtnToExcelClick() {
    ExportGridRows();
}

// The window is a local object, so it lives until RunModal returns and is destroyed when this
// function ends.
void ShowProductForm(QWidget* parent) {
    TProductForm form(parent);
    RunModal(form);
}
