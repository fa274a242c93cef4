/*
 * A dialog that collects search conditions line by line and runs them as one query into a data set
 * owned by the caller, for either the customer or the bill query. The base class holds the field
 * combo, six operator radios, five value editors and the list of lines. The two subclasses supply
 * the kind and column of each field position, the entries for list fields and the final statement;
 * their constructors call fillFieldList once the base is built. Add turns the chosen field,
 * operator and value into a ConditionLine, adding its display text to ListBox1 and its SQL to
 * sqlList_ at the same index. Delete removes the pair at the same index, and Search joins the SQL,
 * opens the query into the target, runs the totals callback, selects the first row and accepts the
 * dialog.
 */
#include "queries/tdetlsrcsetform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "clock.h"
#include "config/dictionaries.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "queries/queryparts.h"
#include "ui/grid/busyscope.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {

QRadioButton* makeRadio(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Opens the query into the data set given, replacing what it held, and collects one column's text
// from each row. A failed open is caught by the caller in cmbSelectItemChange.
QStringList columnTexts(TDMWater& dm, DataSet& dataSet, const QString& sql, const QString& column) {
    dm.OpenQuery(dataSet, sql);
    QStringList texts;
    for (int row = 0; row < dataSet.recordCount(); ++row)
        texts << dataSet.text(row, column);
    return texts;
}

// Keeps the part after the last dot, e.g. "Orders.ProductName" gives "ProductName"; a name with no
// dot is returned whole.
QString plainName(const QString& column) {
    return column.section(QLatin1Char('.'), -1);
}

}  // namespace

// The column list ends with "from Orders, CustInfo" and has no where part;
// TDetlBillSrcSetForm::statement adds the join condition after it.
QString BillColumnsFromOrders() {
    return QStringLiteral(
        "Select Orders.OrderID, Orders.OrderDate, Orders.OrderType, Orders.CustID, Orders.CustName, "
        " Orders.CustTel, Orders.CustAddr, Orders.ContactName, Orders.ProductName, Orders.Quantity, "
        " Orders.OnePrice, Orders.TotalPrice, Orders.BackBucketType, Orders.ReturnBuckets, "
        " Orders.OweBuckets, Orders.SettleStatus, Orders.SettleMode, Orders.DeliverName, "
        " Orders.IsWashMachine, Orders.ShipSalary, Orders.Memo, Orders.RentBuckets, Orders.RentAmount, "
        " Orders.SettleDate, Orders.CostID from Orders, CustInfo");
}

TDetlSrcSetForm::TDetlSrcSetForm(DataSet& target, std::function<void()> showTotals, QWidget* parent)
    : QDialog(parent),
      cmbSelectItem(MakeComboBox(QStringLiteral("cmbSelectItem"), this)),
      EdtValue(MakeLineEdit(QStringLiteral("EdtValue"), 255, this)),
      cmbValue(MakeComboBox(QStringLiteral("cmbValue"), this)),
      ceIntegerCount(MakeWholeNumberEdit(QStringLiteral("ceIntegerCount"), this)),
      ceCurrencyValue(MakeMoneyEdit(QStringLiteral("ceCurrencyValue"), this)),
      DTValue(new QDateEdit(Today(), this)),
      rbMoreEqual(makeRadio(QStringLiteral("rbMoreEqual"), QStringLiteral("大于等于"), this)),
      rbMore(makeRadio(QStringLiteral("rbMore"), QStringLiteral("大于"), this)),
      rbEqual(makeRadio(QStringLiteral("rbEqual"), QStringLiteral("等于"), this)),
      rbMoreLess(makeRadio(QStringLiteral("rbMoreLess"), QStringLiteral("不等于"), this)),
      rbLessEqual(makeRadio(QStringLiteral("rbLessEqual"), QStringLiteral("小于等于"), this)),
      rbLess(makeRadio(QStringLiteral("rbLess"), QStringLiteral("小于"), this)),
      ListBox1(new QListWidget(this)),
      BBtnAdd(MakeButton(QStringLiteral("BBtnAdd"), QStringLiteral("添加"), this)),
      BBtnDel(MakeButton(QStringLiteral("BBtnDel"), QStringLiteral("删除"), this)),
      BBtnSrc(MakeButton(QStringLiteral("BBtnSrc"), QStringLiteral("查询"), this)),
      BBtnClose(MakeButton(QStringLiteral("BBtnClose"), QStringLiteral("关闭"), this)),
      target_(target),
      showTotals_(std::move(showTotals)) {
    cmbSelectItem->setEditable(false);
    // The value combo is editable so a name can be typed, but BBtnAddClick rejects any typed name
    // for which ListSqlValue finds no value.
    cmbValue->setEditable(true);
    DTValue->setObjectName(QStringLiteral("DTValue"));
    DTValue->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTValue->setCalendarPopup(true);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));

    auto* values = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{EdtValue, cmbValue, ceIntegerCount, ceCurrencyValue, DTValue})
        values->addWidget(w);
    auto* operators = new QGridLayout;
    const QList<QRadioButton*> radios{rbMoreEqual, rbMore, rbEqual, rbMoreLess, rbLessEqual, rbLess};
    for (int i = 0; i < radios.size(); ++i)
        operators->addWidget(radios[i], i / 3, i % 3);
    auto* input = new QGridLayout;
    input->addWidget(new QLabel(QStringLiteral("条件选项："), this), 0, 0);
    input->addWidget(cmbSelectItem, 0, 1);
    input->addLayout(operators, 1, 1);
    input->addWidget(new QLabel(QStringLiteral("条件数值："), this), 2, 0);
    input->addLayout(values, 2, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BBtnAdd, BBtnDel, BBtnSrc, BBtnClose})
        buttons->addWidget(b);
    auto* columns = new QHBoxLayout;
    columns->addWidget(ListBox1, 1);
    columns->addLayout(input, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // Only the text edit is showing before a field is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbValue, ceIntegerCount, ceCurrencyValue, DTValue})
        w->setVisible(false);
    // Equal is the default, and chosenOperator also falls back on it.
    rbEqual->setChecked(true);

    connect(BBtnAdd, &QPushButton::clicked, this, &TDetlSrcSetForm::BBtnAddClick);
    connect(BBtnDel, &QPushButton::clicked, this, &TDetlSrcSetForm::BBtnDelClick);
    connect(BBtnSrc, &QPushButton::clicked, this, &TDetlSrcSetForm::BBtnSrcClick);
    connect(BBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// The field list is filled before the signal is connected: adding the first item to an empty combo
// moves its index to 0, which would otherwise run cmbSelectItemChange. The combo index therefore
// matches the field index in target_, which columnAt relies on.
void TDetlSrcSetForm::fillFieldList() {
    for (const Field& field : target_.fields())
        cmbSelectItem->addItem(field.displayLabel.isEmpty() ? field.name : field.displayLabel);
    cmbSelectItem->setCurrentIndex(-1);
    connect(cmbSelectItem, &QComboBox::currentIndexChanged, this, &TDetlSrcSetForm::cmbSelectItemChange);
}

// With false, only "equal" stays usable, and checking it ensures an operator chosen for an earlier
// field does not carry over.
void TDetlSrcSetForm::enableOperators(bool all) {
    for (QRadioButton* rb : {rbMoreEqual, rbMore, rbMoreLess, rbLessEqual, rbLess})
        rb->setEnabled(all);
    if (!all)
        rbEqual->setChecked(true);
}

// Resets every value editor and hides them all, then shows the single editor that fits the kind of
// the new field. Text and list fields allow only "equal", while dates, whole numbers and money
// allow all six operators. A None kind leaves every editor hidden.
void TDetlSrcSetForm::cmbSelectItemChange() {
    EdtValue->clear();
    cmbValue->setCurrentIndex(-1);
    cmbValue->setEditText({});
    ceIntegerCount->setValue(0);
    ceCurrencyValue->setValue(0);
    DTValue->setDate(Today());
    for (QWidget* w :
         std::initializer_list<QWidget*>{EdtValue, cmbValue, ceIntegerCount, ceCurrencyValue, DTValue})
        w->setVisible(false);

    const int position = cmbSelectItem->currentIndex();
    switch (kindAt(position)) {
        case ConditionKind::Text:
            enableOperators(false);
            EdtValue->setVisible(true);
            break;
        case ConditionKind::List: {
            enableOperators(false);
            cmbValue->setVisible(true);
            cmbValue->clear();
            // A failed lookup is reported, and the combo is left empty with no selection.
            try {
                cmbValue->addItems(listEntries(columnAt(position)));
            } catch (const DatabaseError& e) {
                ShowError(e.text());
            }
            cmbValue->setCurrentIndex(cmbValue->count() > 0 ? 0 : -1);
            break;
        }
        case ConditionKind::Date:
            enableOperators(true);
            DTValue->setVisible(true);
            break;
        case ConditionKind::WholeNumber:
            enableOperators(true);
            ceIntegerCount->setVisible(true);
            break;
        case ConditionKind::Money:
            enableOperators(true);
            ceCurrencyValue->setVisible(true);
            break;
        case ConditionKind::None:
            break;
    }
}

ConditionOperator TDetlSrcSetForm::chosenOperator() const {
    if (rbMoreEqual->isChecked())
        return ConditionOperator::MoreEqual;
    if (rbMore->isChecked())
        return ConditionOperator::More;
    // rbMoreLess is the 不等于 radio, so it maps to NotEqual.
    if (rbMoreLess->isChecked())
        return ConditionOperator::NotEqual;
    if (rbLessEqual->isChecked())
        return ConditionOperator::LessEqual;
    if (rbLess->isChecked())
        return ConditionOperator::Less;
    return ConditionOperator::Equal;
}

// isHidden checks whether a widget was hidden explicitly, so the answer is right even before the
// dialog is shown, when isVisible would be false for every editor. The first editor in this order
// that is not hidden wins, or nullptr when all are hidden.
QWidget* TDetlSrcSetForm::visibleValueControl() const {
    for (QWidget* w :
         std::initializer_list<QWidget*>{EdtValue, cmbValue, ceIntegerCount, ceCurrencyValue, DTValue})
        if (!w->isHidden())
            return w;
    return nullptr;
}

void TDetlSrcSetForm::BBtnAddClick() {
    const int position = cmbSelectItem->currentIndex();
    const ConditionKind kind = kindAt(position);
    // A field must be chosen, and its kind must be something other than None, before any line is
    // built.
    if (position < 0 || kind == ConditionKind::None) {
        ShowInfo(QStringLiteral("请选择条件选项"));
        cmbSelectItem->setFocus();
        return;
    }
    const QString caption = cmbSelectItem->currentText();
    const QString column = columnAt(position);
    const QString askValue = QStringLiteral("请输入") + caption + QStringLiteral("条件数值");
    ConditionLine line;
    switch (kind) {
        case ConditionKind::Text:
            if (EdtValue->text().trimmed().isEmpty()) {
                ShowInfo(askValue);
                EdtValue->setFocus();
                return;
            }
            line = TextCondition(caption, column, EdtValue->text());
            break;
        case ConditionKind::List: {
            const QString name = cmbValue->currentText();
            if (name.trimmed().isEmpty()) {
                ShowInfo(askValue);
                cmbValue->setFocus();
                return;
            }
            // ListSqlValue gives no value for a name outside the list, which covers names typed
            // into the editable combo.
            const std::optional<QString> value = ListSqlValue(column, name);
            if (!value) {
                ShowInfo(QStringLiteral("请从列表中选择") + caption + QStringLiteral("条件数值"));
                cmbValue->setFocus();
                return;
            }
            // List fields leave only "equal" enabled, so the operator passed here is Equal.
            line = ListCondition(caption, column, chosenOperator(), name, *value);
            break;
        }
        // Whole numbers and money have no empty check: the spin box always holds a number, and
        // zero is a valid condition.
        case ConditionKind::WholeNumber:
            line =
                NumberCondition(caption, column, chosenOperator(), QString::number(ceIntegerCount->value()));
            break;
        case ConditionKind::Money:
            // The money value goes through Money::fromDouble and ShortestDecimal before it reaches
            // the SQL text.
            line = NumberCondition(caption, column, chosenOperator(),
                                   ShortestDecimal(Money::fromDouble(ceCurrencyValue->value())));
            break;
        case ConditionKind::Date:
            line = DateCondition(caption, column, chosenOperator(), DTValue->date());
            break;
        case ConditionKind::None:
            return;
    }
    // The display text and the SQL are added together, so row i of ListBox1 always matches
    // sqlList_[i]; BBtnDelClick depends on this.
    ListBox1->addItem(line.display);
    sqlList_ << line.sql;
}

void TDetlSrcSetForm::BBtnDelClick() {
    // Removes only the first selected line from both lists and stops; with no selection, the
    // operator is asked to choose one.
    for (int row = 0; row < ListBox1->count(); ++row) {
        if (ListBox1->item(row)->isSelected()) {
            delete ListBox1->takeItem(row);
            sqlList_.removeAt(row);
            return;
        }
    }
    ShowInfo(QStringLiteral("请选择需要删除的条件项"));
}

void TDetlSrcSetForm::BBtnSrcClick() {
    // BusyScope ends with the try block, so it is gone before an error is shown or the totals run.
    try {
        BusyScope busy;
        // statement() drops the condition part when the joined text is blank, so searching with no
        // lines returns every row.
        DataModule().OpenQuery(target_, statement(JoinConditions(sqlList_)));
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return;
    }
    if (showTotals_)
        showTotals_();
    // Selects the first row, or no row (-1) when the query returned nothing.
    target_.setCurrentRow(target_.isEmpty() ? -1 : 0);
    accept();
}

TDetlCustSrcSetForm::TDetlCustSrcSetForm(DataSet& target, std::function<void()> showTotals, QWidget* parent)
    : TDetlSrcSetForm(target, std::move(showTotals), parent) {
    setObjectName(QStringLiteral("DetlCustSrcSetForm"));
    setWindowTitle(QStringLiteral("客户信息复杂查询条件设置"));
    fillFieldList();
}

ConditionKind TDetlCustSrcSetForm::kindAt(int position) const {
    return CustomerConditionKind(position);
}

// Positions follow the field order in target_, as listed by fillFieldList; a position out of range
// gives an empty name.
QString TDetlCustSrcSetForm::columnAt(int position) const {
    return position >= 0 && position < target_.fieldCount() ? target_.field(position).name : QString();
}

// Region, CustType and SettleMode list their dictionary names; any other list field gets the 是/否
// pair.
QStringList TDetlCustSrcSetForm::listEntries(const QString& column) {
    if (column == QLatin1String("Region"))
        return DictNames(DictParam::Region);
    if (column == QLatin1String("CustType"))
        return DictNames(DictParam::CustType);
    if (column == QLatin1String("SettleMode"))
        return DictNames(DictParam::SettleMode);
    return {QStringLiteral("是"), QStringLiteral("否")};
}

// For example, joined text "<conditions>" gives "Select * from CustInfo where <conditions> order
// by CustID".
QString TDetlCustSrcSetForm::statement(const QString& joined) const {
    QString sql = QStringLiteral("Select * from CustInfo ");
    if (!joined.trimmed().isEmpty())
        sql += QStringLiteral("where ") + joined;
    return sql + QStringLiteral(" order by CustID");
}

TDetlBillSrcSetForm::TDetlBillSrcSetForm(DataSet& target, const QString& kind,
                                         std::function<void()> showTotals, QWidget* parent)
    : TDetlSrcSetForm(target, std::move(showTotals), parent), kind_(kind) {
    setObjectName(QStringLiteral("DetlBillSrcSetForm"));
    setWindowTitle(QStringLiteral("单据信息复杂查询条件设置"));
    fillFieldList();
}

ConditionKind TDetlBillSrcSetForm::kindAt(int position) const {
    return BillConditionKind(position);
}

// The column is prefixed with "Orders." because the statement reads two tables that share names
// such as CustID.
QString TDetlBillSrcSetForm::columnAt(int position) const {
    return position >= 0 && position < target_.fieldCount()
               ? QStringLiteral("Orders.") + target_.field(position).name
               : QString();
}

// Products come from ProductInfo rows of type '1', and back-bucket types from the distinct product
// names of types '1' or '2'. Deliverers come from EmployeeInfo. These three lists are read into
// OtherADO, replacing whatever it held.
QStringList TDetlBillSrcSetForm::listEntries(const QString& column) {
    const QString name = plainName(column);
    TDMWater& dm = DataModule();
    if (name == QLatin1String("OrderType"))
        return DictNames(DictParam::OrderType);
    if (name == QLatin1String("SettleStatus"))
        return DictNames(DictParam::SettleStatus);
    if (name == QLatin1String("SettleMode"))
        return DictNames(DictParam::SettleMode);
    if (name == QLatin1String("ProductName"))
        return columnTexts(dm, OtherADO,
                           QStringLiteral("Select * from ProductInfo Where ProductType = ") + QuotedStr("1"),
                           QStringLiteral("ProductName"));
    if (name == QLatin1String("BackBucketType"))
        return columnTexts(
            dm, OtherADO,
            QStringLiteral("Select distinct ProductName from ProductInfo Where ProductType = ") +
                QuotedStr("1") + QStringLiteral(" or ProductType = ") + QuotedStr("2"),
            QStringLiteral("ProductName"));
    if (name == QLatin1String("DeliverName"))
        return columnTexts(dm, OtherADO, QStringLiteral("Select * from EmployeeInfo"),
                           QStringLiteral("EmployeeName"));
    return {QStringLiteral("是"), QStringLiteral("否")};
}

// The join on CustID always applies, and the conditions follow it after "and". Kind "C" limits the
// rows to customers and "S" to suppliers, while any other kind adds no type limit. No sort order
// is added.
QString TDetlBillSrcSetForm::statement(const QString& joined) const {
    QString sql = BillColumnsFromOrders() + QStringLiteral("  where Orders.CustID = CustInfo.CustID ");
    if (!joined.trimmed().isEmpty())
        sql += QStringLiteral("and ") + joined;
    if (kind_ == QLatin1String("C") || kind_ == QLatin1String("S"))
        sql += CustTypeClause(QStringLiteral("CustInfo.CustType"), kind_ == QLatin1String("C"));
    return sql;
}

// Returns true only when a search ran and accepted the dialog; closing the dialog or a failed
// query gives false.
bool OpenCustomerConditions(DataSet& target, std::function<void()> showTotals, QWidget* parent) {
    TDetlCustSrcSetForm form(target, std::move(showTotals), parent);
    return form.exec() == QDialog::Accepted;
}

bool OpenBillConditions(DataSet& target, const QString& kind, std::function<void()> showTotals,
                        QWidget* parent) {
    TDetlBillSrcSetForm form(target, kind, std::move(showTotals), parent);
    return form.exec() == QDialog::Accepted;
}
