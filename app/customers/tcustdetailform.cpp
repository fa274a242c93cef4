/*
 * Shows one customer's CustInfo row with its agreed prices and deposit lines, for a new record, an
 * edit or read-only viewing, and saves it back. One of the three Open calls must run first: each
 * fills the dictionary combos through prepare, sets the mode, loads the row by its trimmed key and
 * chooses which controls show. Values go into the widgets through load and come back out through
 * record and priceLines, which SaveCustomerRecord writes in one transaction. In New mode, leaving
 * the number field may show a stored customer, tracked by showsStored_, and a free number typed
 * afterwards clears the form again. A successful save sets Saved, tells the customer tab and
 * closes the window.
 */
#include "customers/tcustdetailform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "clock.h"
#include "config/dictionaries.h"
#include "customers/customerlinks.h"
#include "customers/customerlist.h"
#include "customers/tcustform.h"
#include "customers/tcustproductform.h"
#include "data/databaseerror.h"
#include "data/datasetmodel.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "mainform/tabwindows.h"
#include "messages.h"
#include "ui/blankdateedit.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"

namespace {

// Section names in the grid settings files for the price and deposit tables, used by setupTables.
const QString ProductSection = QStringLiteral("客户产品信息");
const QString MortSection = QStringLiteral("客户抵押信息");

// Paints the field that has the focus lime green and gives it back its colours when it loses it.
class FocusColour : public QObject {
public:
    using QObject::QObject;
    void watch(QWidget* field) { field->installEventFilter(this); }

protected:
    // Returning false every time lets the field still handle its own focus events.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = qobject_cast<QWidget*>(watched);
        if (field && event->type() == QEvent::FocusIn) {
            QPalette lime = field->palette();
            for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
                lime.setColor(role, QColor(0, 255, 0));
            // Auto-fill makes the widget paint its Window-role background, so the lime shows even
            // on widgets that would not fill it themselves.
            field->setAutoFillBackground(true);
            field->setPalette(lime);
        } else if (field && event->type() == QEvent::FocusOut) {
            field->setPalette(QPalette());
        }
        return false;
    }
};

QLabel* makeLabel(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The grids are read-only views that select one whole row at a time; price lines change only
// through the Add and Delete buttons.
QTableView* makeGrid(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The dates a new record starts with.
QDateTime newRecordDate() {
    // Today at midnight, whereas clearFields stamps the current time.
    return QDateTime(Today(), QTime(0, 0));
}

void selectFirstRow(QTableView* grid) {
    // An empty table leaves the grid with no current row, which BBtnDelClick then treats as
    // nothing to delete.
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
}

}  // namespace

// Both models wrap the form's own data sets, which load and the price buttons change in place.
TCustDetailForm::TCustDetailForm(QWidget* parent)
    : QWidget(parent),
      productModel_(new DataSetModel(&ProductADODataSet, this)),
      mortModel_(new DataSetModel(&MortADODataSet, this)) {
    setObjectName(QStringLiteral("CustDetailForm"));
    setWindowTitle(QStringLiteral("客户信息明细"));

    auto* upper = new QWidget(this);
    upper->setObjectName(QStringLiteral("Panel1"));
    buildUpperPanel(upper);
    Label21 = makeLabel(QStringLiteral("客户送水品名："), this, QStringLiteral("Label21"));
    DBGrid2 = makeGrid(QStringLiteral("DBGrid2"), productModel_, this);
    BBtnAdd = MakeButton(QStringLiteral("BBtnAdd"), QStringLiteral("增加"), this);
    BBtnDel = MakeButton(QStringLiteral("BBtnDel"), QStringLiteral("删除"), this);
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), mortModel_, this);
    auto* lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("Panel2"));
    buildLowerPanel(lower);

    auto* priceButtons = new QHBoxLayout;
    priceButtons->addWidget(Label21);
    priceButtons->addStretch();
    priceButtons->addWidget(BBtnAdd);
    priceButtons->addWidget(BBtnDel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(upper);
    layout->addLayout(priceButtons);
    layout->addWidget(DBGrid2, 1);
    layout->addWidget(makeLabel(QStringLiteral("押金信息："), this));
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(lower);
    resize(760, 640);

    // Configures the two tables' fields and display before any rows are loaded into them.
    setupTables();

    connect(BBtnSave, &QPushButton::clicked, this, &TCustDetailForm::BBtnSaveClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(BBtnSearch, &QPushButton::clicked, this, &TCustDetailForm::BBtnSearchClick);
    connect(BBtnAdd, &QPushButton::clicked, this, &TCustDetailForm::BBtnAddClick);
    connect(BBtnDel, &QPushButton::clicked, this, &TCustDetailForm::BBtnDelClick);
    // A type change re-runs applyKindWording; prepare blocks this signal while it fills the combo.
    connect(cmbType, &QComboBox::currentIndexChanged, this, &TCustDetailForm::cmbTypeChange);
    // editingFinished fires on Return or on loss of focus, handing the typed number to
    // EdtCustIDExit.
    connect(EdtCustID, &QLineEdit::editingFinished, this, &TCustDetailForm::EdtCustIDExit);
}

TCustDetailForm::~TCustDetailForm() {
    // The grids' models follow the tables; they go first.
    DBGrid1->setModel(nullptr);
    DBGrid2->setModel(nullptr);
    // Deleting a child QObject removes it from this widget's children, so the models are not
    // deleted a second time when the children are destroyed.
    delete productModel_;
    delete mortModel_;
}

void TCustDetailForm::buildUpperPanel(QWidget* panel) {
    EdtCustID = MakeLineEdit(QStringLiteral("EdtCustID"), 14, panel);
    EdtTel = MakeLineEdit(QStringLiteral("EdtTel"), 30, panel);
    EdtName = MakeLineEdit(QStringLiteral("EdtName"), 50, panel);
    cbIsVIP = new QCheckBox(QStringLiteral("送饮客户"), panel);
    cbIsVIP->setObjectName(QStringLiteral("cbIsVIP"));
    EdtContactName = MakeLineEdit(QStringLiteral("EdtContactName"), 30, panel);
    cmbRegion = MakeComboBox(QStringLiteral("cmbRegion"), panel);
    EdtAddress = MakeLineEdit(QStringLiteral("EdtAddress"), 100, panel);
    cmbSettleMode = MakeComboBox(QStringLiteral("cmbSettleMode"), panel);
    cmbType = MakeComboBox(QStringLiteral("cmbType"), panel);
    EdtOtherTels = MakeLineEdit(QStringLiteral("EdtOtherTels"), 255, panel);
    LblShip = makeLabel(QStringLiteral("送水提成："), panel, QStringLiteral("LblShip"));
    ceShip = MakeMoneyEdit(QStringLiteral("ceShip"), panel);
    ceBucketRentAmt = MakeMoneyEdit(QStringLiteral("ceBucketRentAmt"), panel);
    DTRegisterDate = new BlankDateEdit(QStringLiteral("DTRegisterDate"), panel);
    EdtMemo = MakeLineEdit(QStringLiteral("EdtMemo"), 255, panel);
    PaintBox1 = new QFrame(panel);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    LblWaterFreq = makeLabel(QStringLiteral("送水频度："), PaintBox1, QStringLiteral("LblWaterFreq"));
    ceDeliverFreq = MakeWholeNumberEdit(QStringLiteral("ceDeliverFreq"), PaintBox1);
    LblWashFreq = makeLabel(QStringLiteral("洗机频度："), PaintBox1, QStringLiteral("LblWashFreq"));
    ceWashFreq = MakeWholeNumberEdit(QStringLiteral("ceWashFreq"), PaintBox1);
    LblLastWater = makeLabel(QStringLiteral("最近送水时间："), PaintBox1, QStringLiteral("LblLastWater"));
    DTLastDeliverDate = new BlankDateEdit(QStringLiteral("DTLastDeliverDate"), PaintBox1);
    LblLastWash = makeLabel(QStringLiteral("最近洗机时间："), PaintBox1, QStringLiteral("LblLastWash"));
    DTLastWashDate = new BlankDateEdit(QStringLiteral("DTLastWashDate"), PaintBox1);
    LblUnPay = makeLabel(QStringLiteral("未付款："), panel, QStringLiteral("LblUnPay"));
    ceUnPayAmt = MakeMoneyEdit(QStringLiteral("ceUnPayAmt"), panel);
    ceUnPayAmt->setReadOnly(true);
    BBtnSearch = MakeButton(QStringLiteral("BBtnSearch"), QStringLiteral("结算"), panel);
    // The settlement button is enabled only if an opener was already registered in CustLinks when
    // the form was built.
    BBtnSearch->setEnabled(static_cast<bool>(CustLinks().openSettlement));

    auto* fields = new QGridLayout(panel);
    // Each logical column takes two grid columns, label then control: logical column 2 lands at
    // grid columns 4 and 5.
    const auto place = [&](const QString& label, QWidget* control, int row, int column) {
        fields->addWidget(makeLabel(label, panel), row, column * 2);
        fields->addWidget(control, row, column * 2 + 1);
    };
    place(QStringLiteral("客户编号："), EdtCustID, 0, 0);
    place(QStringLiteral("电话："), EdtTel, 0, 1);
    place(QStringLiteral("名称："), EdtName, 0, 2);
    fields->addWidget(cbIsVIP, 0, 6, 1, 2);
    place(QStringLiteral("联系人："), EdtContactName, 1, 0);
    place(QStringLiteral("区域："), cmbRegion, 1, 1);
    place(QStringLiteral("地址："), EdtAddress, 1, 2);
    place(QStringLiteral("结算方式："), cmbSettleMode, 2, 0);
    place(QStringLiteral("类型："), cmbType, 2, 1);
    place(QStringLiteral("其他电话："), EdtOtherTels, 2, 2);
    fields->addWidget(LblShip, 3, 0);
    fields->addWidget(ceShip, 3, 1);
    fields->addWidget(makeLabel(QStringLiteral("基本押金："), panel), 3, 2);
    fields->addWidget(ceBucketRentAmt, 3, 3);
    // Grid columns 2 and 3 of this row already hold the base deposit, so the register date takes
    // columns 4 and 5.
    place(QStringLiteral("开户时间："), DTRegisterDate, 3, 2);
    place(QStringLiteral("备注："), EdtMemo, 4, 0);
    fields->addWidget(LblUnPay, 4, 2);
    fields->addWidget(ceUnPayAmt, 4, 3);
    fields->addWidget(BBtnSearch, 4, 4);

    auto* frequencies = new QGridLayout(PaintBox1);
    frequencies->addWidget(LblWaterFreq, 0, 0);
    frequencies->addWidget(ceDeliverFreq, 0, 1);
    frequencies->addWidget(LblWashFreq, 0, 2);
    frequencies->addWidget(ceWashFreq, 0, 3);
    frequencies->addWidget(LblLastWater, 1, 0);
    frequencies->addWidget(DTLastDeliverDate, 1, 1);
    frequencies->addWidget(LblLastWash, 1, 2);
    frequencies->addWidget(DTLastWashDate, 1, 3);
    // The frequency box spans all eight grid columns beneath the fields.
    fields->addWidget(PaintBox1, 5, 0, 1, 8);

    auto* colour = new FocusColour(this);
    // EdtCustID and the read-only totals are not watched, so they never turn green.
    for (QWidget* field : std::initializer_list<QWidget*>{
             EdtTel, EdtName, cbIsVIP, EdtContactName, cmbRegion, EdtAddress, cmbSettleMode, cmbType,
             EdtOtherTels, ceShip, ceBucketRentAmt, DTRegisterDate, EdtMemo, ceDeliverFreq, ceWashFreq,
             DTLastDeliverDate, DTLastWashDate})
        colour->watch(field);
}

void TCustDetailForm::buildLowerPanel(QWidget* panel) {
    ceOweBucketCount = MakeWholeNumberEdit(QStringLiteral("ceOweBucketCount"), panel);
    ceRentBucketCount = MakeWholeNumberEdit(QStringLiteral("ceRentBucketCount"), panel);
    ceRentBucketAmt = MakeMoneyEdit(QStringLiteral("ceRentBucketAmt"), panel);
    ceTicketCount = MakeWholeNumberEdit(QStringLiteral("ceTicketCount"), panel);
    BBtnSave = MakeButton(QStringLiteral("BBtnSave"), QStringLiteral("保存"), panel);
    BBtnCancel = MakeButton(QStringLiteral("BBtnCancel"), QStringLiteral("取消"), panel);

    auto* row = new QHBoxLayout(panel);
    const auto total = [&](const QString& label, QWidget* control) {
        // Disabled: these four totals only display what the postings stored, and record never
        // reads them.
        control->setEnabled(false);
        row->addWidget(makeLabel(label, panel));
        row->addWidget(control);
    };
    total(QStringLiteral("欠桶合计："), ceOweBucketCount);
    total(QStringLiteral("押桶合计："), ceRentBucketCount);
    total(QStringLiteral("桶押金合计："), ceRentBucketAmt);
    total(QStringLiteral("水票合计："), ceTicketCount);
    row->addStretch();
    row->addWidget(BBtnSave);
    row->addWidget(BBtnCancel);
}

void TCustDetailForm::setupTables() {
    // Each table takes its fields from the packet file and its captions from the display file,
    // then hides its key column; refreshLayout makes the model pick up the changed fields.
    BuildPacketFields(ProductADODataSet, GridIni::PacketFile, ProductSection);
    ApplyDisplayLabels(ProductADODataSet, GridIni::DisplayFile, ProductSection);
    HideFields(ProductADODataSet, {QStringLiteral("CustID"), QStringLiteral("ProductType")});
    SetMoneyDisplay(ProductADODataSet, QStringLiteral("Price"));
    productModel_->refreshLayout();

    BuildPacketFields(MortADODataSet, GridIni::PacketFile, MortSection);
    ApplyDisplayLabels(MortADODataSet, GridIni::DisplayFile, MortSection);
    HideFields(MortADODataSet, {QStringLiteral("CustID")});
    SetDictDisplay(MortADODataSet, QStringLiteral("MortType"), DictParam::OrderType);
    SetMoneyDisplay(MortADODataSet, QStringLiteral("Price"));
    SetMoneyDisplay(MortADODataSet, QStringLiteral("Amount"));
    mortModel_->refreshLayout();
}

void TCustDetailForm::prepare(const QString& mode) {
    mode_ = mode;
    // Blocking cmbType keeps the filling from firing cmbTypeChange before the fields are set; each
    // Open call runs applyKindWording itself at its end.
    const QSignalBlocker quiet(cmbType);
    for (auto [section, combo] :
         {std::pair{DictParam::Region, cmbRegion}, std::pair{DictParam::SettleMode, cmbSettleMode},
          std::pair{DictParam::CustType, cmbType}}) {
        FillDictCombo(section, combo);
        // The first entry is chosen, or none when the dictionary is empty.
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
}

void TCustDetailForm::OpenForEdit(const QString& custId) {
    prepare(QStringLiteral("Mod"));
    // The trimmed number becomes key_, which load queries by and EdtCustIDExit compares against.
    key_ = CustomerKey(custId);
    load();
    // The number is the row's key, so an edit cannot change it.
    EdtCustID->setEnabled(false);
    // The tooltips repeat the loaded address and other phones in full.
    EdtAddress->setToolTip(EdtAddress->text());
    EdtOtherTels->setToolTip(EdtOtherTels->text());
    applyKindWording();
}

void TCustDetailForm::OpenReadOnly(const QString& custId) {
    prepare(QStringLiteral("Src"));
    key_ = CustomerKey(custId);
    load();
    BBtnCancel->setEnabled(true);
    applyKindWording();
    // Without Save the window only views; Cancel stays usable to close it.
    BBtnSave->hide();
}

void TCustDetailForm::OpenNew() {
    prepare(QStringLiteral("New"));
    setDates(newRecordDate());
    // A new customer has nothing unpaid to settle, so the unpaid amount and the settlement button
    // are hidden; key_ stays empty until a number is typed.
    LblUnPay->hide();
    ceUnPayAmt->hide();
    BBtnSearch->hide();
    applyKindWording();
}

void TCustDetailForm::setDates(const QDateTime& value) {
    for (BlankDateEdit* date : {DTRegisterDate, DTLastDeliverDate, DTLastWashDate})
        date->setValue(value);
}

void TCustDetailForm::showCode(QComboBox* combo, const QString& section, const QString& code) {
    // A code missing from the dictionary gives index -1, which leaves the combo blank.
    const int index = DictIndexOfCode(section, code);
    combo->setCurrentIndex(index);
    if (index < 0 && !code.trimmed().isEmpty()) {
        // The raw code is kept and shown trimmed as the placeholder, so codeOf can write it back
        // unchanged: a stored region "R9" the dictionary lacks shows as "R9" and saves as "R9".
        unlistedCodes_.insert(combo, code);
        combo->setPlaceholderText(code.trimmed());
    } else {
        // An empty or listed code forgets any unlisted code kept earlier for this combo.
        unlistedCodes_.remove(combo);
        combo->setPlaceholderText(QString());
    }
}

QString TCustDetailForm::codeOf(QComboBox* combo, const QString& section) const {
    // With no entry chosen, the remembered unlisted code is returned, or an empty string if none
    // was kept.
    if (combo->currentIndex() < 0)
        return unlistedCodes_.value(combo);
    // Otherwise the shown name is mapped back to its dictionary code.
    return DictCodeOfName(section, combo->currentText());
}

void TCustDetailForm::load() {
    // Guards calls made before a number is known; OpenNew never loads.
    if (key_.isEmpty())
        return;
    try {
        DataSet row;
        DataModule().OpenQuery(row,
                               QStringLiteral("Select * from CustInfo where CustID = ") + QuotedStr(key_));
        // When no row is stored, every field stays as it was, but the price and deposit tables
        // below are still replaced from their own queries.
        if (!row.isEmpty()) {
            EdtCustID->setText(row.text(0, QStringLiteral("CustID")));
            EdtTel->setText(row.text(0, QStringLiteral("ContactTel")));
            EdtName->setText(row.text(0, QStringLiteral("CustName")));
            cbIsVIP->setChecked(row.yesNo(0, QStringLiteral("IsVIP")));
            EdtContactName->setText(row.text(0, QStringLiteral("ContactName")));
            showCode(cmbRegion, DictParam::Region, row.text(0, QStringLiteral("Region")));
            EdtAddress->setText(row.text(0, QStringLiteral("CustAddr")));
            showCode(cmbSettleMode, DictParam::SettleMode, row.text(0, QStringLiteral("SettleMode")));
            showCode(cmbType, DictParam::CustType, row.text(0, QStringLiteral("CustType")));
            EdtOtherTels->setText(row.text(0, QStringLiteral("OtherTels")));
            ceShip->setValue(row.money(0, QStringLiteral("ShipPrice")).toDouble());
            ceBucketRentAmt->setValue(row.money(0, QStringLiteral("BucketAmt")).toDouble());
            DTRegisterDate->setValue(row.date(0, QStringLiteral("RegisterDate")));
            EdtMemo->setText(row.text(0, QStringLiteral("Memo")));
            ceDeliverFreq->setValue(int(row.integer(0, QStringLiteral("DeliverFreq"))));
            ceWashFreq->setValue(int(row.integer(0, QStringLiteral("WashFreq"))));
            DTLastDeliverDate->setValue(row.date(0, QStringLiteral("LastDeliverDate")));
            DTLastWashDate->setValue(row.date(0, QStringLiteral("LastWashDate")));
            // Taken from the date edits after they were filled, so they hold exactly what record
            // later compares against, blanks included.
            loadedLastDeliverDate_ = DTLastDeliverDate->value();
            loadedLastWashDate_ = DTLastWashDate->value();
            ceUnPayAmt->setValue(row.money(0, QStringLiteral("UnPayAmt")).toDouble());
            ceOweBucketCount->setValue(int(row.integer(0, QStringLiteral("OweBucketCount"))));
            ceRentBucketCount->setValue(int(row.integer(0, QStringLiteral("RentBucketCount"))));
            ceRentBucketAmt->setValue(row.money(0, QStringLiteral("RentBucketAmt")).toDouble());
            ceTicketCount->setValue(int(row.integer(0, QStringLiteral("TicketCount"))));
        }
        DataSet rows;
        DataModule().OpenQuery(
            rows, QStringLiteral("Select * from CustProductInfo where CustID = ") + QuotedStr(key_));
        CopyRows(rows, ProductADODataSet);
        DataModule().OpenQuery(
            rows, QStringLiteral("Select * from CustMortInfo where CustID = ") + QuotedStr(key_));
        CopyRows(rows, MortADODataSet);
    } catch (const DatabaseError& e) {
        // A refused query shows its message and ends the loading; the first rows are still
        // selected afterwards.
        ShowError(e.text());
    }
    selectFirstRow(DBGrid2);
    selectFirstRow(DBGrid1);
}

void TCustDetailForm::clearFields() {
    // EdtCustID is left alone, so the typed number survives.
    for (QLineEdit* edit : {EdtTel, EdtName, EdtContactName, EdtAddress, EdtOtherTels, EdtMemo})
        edit->clear();
    cbIsVIP->setChecked(false);
    for (QComboBox* combo : {cmbRegion, cmbSettleMode, cmbType}) {
        combo->setPlaceholderText(QString());
        // The same starting choice as prepare: the first entry, or none.
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    unlistedCodes_.clear();
    for (QDoubleSpinBox* money : {ceShip, ceBucketRentAmt, ceRentBucketAmt})
        money->setValue(0);
    for (QSpinBox* count : {ceDeliverFreq, ceWashFreq, ceOweBucketCount, ceRentBucketCount, ceTicketCount})
        count->setValue(0);
    // The current time here; startNewRecord overwrites it with today at midnight.
    setDates(Now());
    // Price lines cleared here leave the store only when a save replaces them.
    ProductADODataSet.clearRows();
    MortADODataSet.clearRows();
}

// Everything but the typed number goes back to how a new record starts, counters and price lines
// included.
void TCustDetailForm::startNewRecord() {
    clearFields();
    setDates(newRecordDate());
    // clearFields leaves the unpaid amount alone, so it is zeroed here.
    ceUnPayAmt->setValue(0);
    // EdtCustIDExit and BBtnSaveClick no longer treat the form as showing a stored customer.
    showsStored_ = false;
}

void TCustDetailForm::EdtCustIDExit() {
    const QString typed = CustomerKey(EdtCustID->text());
    // Empty input keeps the current key, and the same number again does nothing, so repeated focus
    // changes do not reload.
    if (typed.isEmpty() || typed == key_)
        return;
    // key_ takes the new number before the lookup, so the comparison above holds for the next
    // exit.
    key_ = typed;
    const bool isNew = mode_ == QLatin1String("New");
    try {
        // A new record keeps what was typed unless the number names a stored customer to show; once
        // one was shown, a free number starts the record afresh rather than inherit that customer.
        if (isNew && !CustomerExists(DataModule(), typed)) {
            if (showsStored_)
                startNewRecord();
            return;
        }
    } catch (const DatabaseError& e) {
        ShowError(e.text());
        return;
    }
    // Reached in edit mode, or in New mode when the number is stored: the form is emptied and that
    // customer is loaded.
    clearFields();
    load();
    // Example: in New mode, typing stored "A1" loads it and sets showsStored_; typing free "A2"
    // afterwards makes startNewRecord drop A1's fields.
    showsStored_ = isNew;
}

bool TCustDetailForm::isSupplierChosen() const {
    // The shown name is mapped to its code and compared with the supplier code.
    return DictCodeOfName(DictParam::CustType, cmbType->currentText()) == SupplierTypeCode;
}

void TCustDetailForm::applyKindWording() {
    const bool customer = !isSupplierChosen();
    // The delivery and washing fields apply only to customers, so they are hidden while a supplier
    // type is chosen.
    for (QWidget* field : std::initializer_list<QWidget*>{
             LblShip, ceShip, PaintBox1, LblWaterFreq, ceDeliverFreq, LblWashFreq, ceWashFreq, LblLastWater,
             DTLastDeliverDate, LblLastWash, DTLastWashDate})
        field->setVisible(customer);
    Label21->setText(customer ? QStringLiteral("客户送水品名：") : QStringLiteral("供货品名："));
}

void TCustDetailForm::cmbTypeChange() {
    applyKindWording();
}

CustomerRecord TCustDetailForm::record() const {
    CustomerRecord r;
    // The combos are saved as codes through codeOf, so unlisted codes survive a round trip.
    r.custId = CustomerKey(EdtCustID->text());
    r.custName = EdtName->text();
    r.region = codeOf(cmbRegion, DictParam::Region);
    r.custType = codeOf(cmbType, DictParam::CustType);
    r.isVip = cbIsVIP->isChecked();
    r.custAddr = EdtAddress->text();
    r.settleMode = codeOf(cmbSettleMode, DictParam::SettleMode);
    r.registerDate = DTRegisterDate->value();
    r.contactName = EdtContactName->text();
    r.contactTel = EdtTel->text();
    r.otherTels = EdtOtherTels->text();
    r.deliverFreq = ceDeliverFreq->value();
    r.washFreq = ceWashFreq->value();
    r.lastDeliverDate = DTLastDeliverDate->value();
    r.lastWashDate = DTLastWashDate->value();
    // The four totals belong to the postings: a new row starts them at 0 and an update leaves them.
    r.loadedLastDeliverDate = loadedLastDeliverDate_;
    r.loadedLastWashDate = loadedLastWashDate_;
    r.bucketAmt = Money::fromDouble(ceBucketRentAmt->value());
    r.shipPrice = Money::fromDouble(ceShip->value());
    r.memo = EdtMemo->text();
    return r;
}

QVector<PriceLine> TCustDetailForm::priceLines() const {
    QVector<PriceLine> lines;
    // Every row of the in-memory price table is taken in order, so the lines added or deleted in
    // the window are what the save stores.
    for (int row = 0; row < ProductADODataSet.recordCount(); ++row)
        lines.append({ProductADODataSet.text(row, QStringLiteral("ProductType")),
                      ProductADODataSet.text(row, QStringLiteral("ProductName")),
                      ProductADODataSet.money(row, QStringLiteral("Price")),
                      ProductADODataSet.text(row, QStringLiteral("Memo"))});
    return lines;
}

bool TCustDetailForm::checkBeforeSave() {
    // The checks run in this order, each stopping at the first failure with its message and focus
    // on the field: phone, number, then a stored duplicate for a new record.
    if (EdtTel->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入电话"));
        EdtTel->setFocus();
        return false;
    }
    const QString custId = CustomerKey(EdtCustID->text());
    if (custId.isEmpty()) {
        ShowInfo(QStringLiteral("请输入客户编号"));
        EdtCustID->setFocus();
        return false;
    }
    // A stored customer shown in New mode also lands here, so saving it under New is refused as
    // already existing.
    if (mode_ == QLatin1String("New") && CustomerExists(DataModule(), custId)) {
        ShowInfo(QStringLiteral("客户编号") + custId + QStringLiteral("已经存在!"));
        EdtCustID->setFocus();
        return false;
    }
    return true;
}

void TCustDetailForm::BBtnSaveClick() {
    // A number typed over a shown customer's but not yet left must not save under that customer's
    // fields.
    if (showsStored_ && CustomerKey(EdtCustID->text()) != key_)
        EdtCustIDExit();
    try {
        // checkBeforeSave can throw through CustomerExists, so it sits inside the same try as the
        // save.
        if (!checkBeforeSave())
            return;
        SaveCustomerRecord(DataModule(), record(), mode_ == QLatin1String("New"), priceLines());
    } catch (const DatabaseError& e) {
        // On failure the window stays open with the typed values, and Saved stays false.
        ShowError(QStringLiteral("客户信息没有保存：") + e.text());
        return;
    }
    // A completed save sets this, and runDetail returns it to the opener.
    saved_ = true;
    const MessageText custId(CustomerKey(EdtCustID->text()));
    // The customer tab receives the saved number with WM_REFRESHCUSTS before the window closes.
    sendMessage(Tabs().CustForm, WM_REFRESHCUSTS, 0, custId.param());
    close();
}

void TCustDetailForm::BBtnSearchClick() {
    const QString custId = CustomerKey(EdtCustID->text());
    // Settlement needs a number; the name goes along as typed.
    if (custId.isEmpty()) {
        ShowInfo(QStringLiteral("请输入客户编号"));
        return;
    }
    // Guards a click when no opener is registered, matching the enabled state the button got in
    // buildUpperPanel.
    if (!CustLinks().openSettlement)
        return;
    const UnpaidSettlement settled = CustLinks().openSettlement(this, custId, EdtName->text());
    // A cancelled settlement changes nothing on the form.
    if (!settled.settled)
        return;
    // The subtraction runs in Money and is converted back for display: 120.50 shown with 20.50
    // lowered gives 100.00.
    ceUnPayAmt->setValue((Money::fromDouble(ceUnPayAmt->value()) - settled.unpaidLowered).toDouble());
    ceTicketCount->setValue(ceTicketCount->value() - int(settled.ticketsLowered));
}

void TCustDetailForm::BBtnAddClick() {
    // The same S or C split as CustomerKindOfType, taken from the combo's current name.
    const QString kind = isSupplierChosen() ? QStringLiteral("S") : QStringLiteral("C");
    // After a successful add, the last row becomes current.
    if (AddPriceLine(ProductADODataSet, kind, this))
        DBGrid2->setCurrentIndex(productModel_->index(ProductADODataSet.recordCount() - 1, 0));
}

void TCustDetailForm::BBtnDelClick() {
    const QModelIndex current = DBGrid2->currentIndex();
    // Nothing happens without rows or a current row.
    if (ProductADODataSet.isEmpty() || !current.isValid())
        return;
    if (!AskYesNo(QStringLiteral("是否删除选择的客户产品信息?")))
        return;
    // The row is deleted only in memory; the stored line goes when a save replaces all of the
    // customer's price lines.
    ProductADODataSet.deleteRow(current.row());
    selectFirstRow(DBGrid2);
}

namespace {

bool runDetail(TCustDetailForm& form) {
    // Saved is read after RunModal and is true only once BBtnSaveClick has stored the record.
    RunModal(form);
    return form.Saved();
}

}  // namespace

bool ShowCustomerForEdit(const QString& custId, QWidget* parent) {
    // The form lives on the stack for the whole modal run and is destroyed on return.
    TCustDetailForm form(parent);
    form.OpenForEdit(custId);
    return runDetail(form);
}

bool ShowCustomerReadOnly(const QString& custId, QWidget* parent) {
    TCustDetailForm form(parent);
    form.OpenReadOnly(custId);
    return runDetail(form);
}

bool ShowNewCustomer(QWidget* parent) {
    TCustDetailForm form(parent);
    form.OpenNew();
    return runDetail(form);
}
