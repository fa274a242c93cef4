// The controls of the order and purchase windows, their layout, tab order and focus colouring.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "customers/tcustform.h"
#include "data/schema/catalogue.h"
#include "mainform/tabwindows.h"
#include "sales/detail/orderdetailbase.h"
#include "sales/torderform.h"
#include "ui/grid/enterkeynavigator.h"
#include "ui/textinputguard.h"

namespace {

// Bounds for every count box, negatives included; MaxMoney likewise bounds the money boxes on both
// sides, so returns and corrections can be entered as negative numbers.
constexpr int MaxCount = 99999;
constexpr double MaxMoney = 9999999.99;
// Colour 65280 of the desktop program: the field that has the focus.
const QColor FocusColour(0, 255, 0);

// The width of a text column, so that an edit takes no more than the column keeps.
int ColumnWidth(const char* table, const char* column) {
    // The column is found in the schema catalogue by exact name; an unknown table or column yields
    // 0.
    if (const schema::Table* found = schema::FindTable(QString::fromLatin1(table))) {
        for (const schema::Column& c : found->columns) {
            if (qstrcmp(c.name, column) == 0)
                return c.size;
        }
    }
    return 0;
}

// The edit's length is capped to the Orders column's size only when the catalogue knows that
// column; a width of 0 sets no cap here.
QLineEdit* MakeEdit(const QString& name, const char* column, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (const int width = ColumnWidth("Orders", column))
        LimitLength(edit, width);
    return edit;
}

// An editable list lets the operator type a name that is not among the items; NoInsert keeps typed
// text out of the item list, and the typed text is capped at the Orders.ProductName width for
// every editable list, the empty-bucket type list included.
QComboBox* MakeList(const QString& name, bool editable, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    if (editable) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        LimitLength(combo->lineEdit(), ColumnWidth("Orders", "ProductName"));
    }
    return combo;
}

// Money entry without spin arrows, right-aligned, with two decimals.
QDoubleSpinBox* MakeMoney(const QString& name, QWidget* parent) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setDecimals(2);
    edit->setRange(-MaxMoney, MaxMoney);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Count entry without spin arrows, right-aligned; the owed-bucket box widens this range after
// creation.
QSpinBox* MakeCount(const QString& name, QWidget* parent) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(-MaxCount, MaxCount);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace

// Kind decides the title here and, in buildPanel, the supplier or customer captions and whether
// Enter moves between fields.
TOrderDetailBase::TOrderDetailBase(Kind kind, QWidget* parent)
    : QDialog(parent), kind_(kind), custTab_(Tabs().CustForm), orderTab_(Tabs().OrderForm) {
    setWindowTitle(isPurchase() ? QStringLiteral("进货明细") : QStringLiteral("订单明细"));
    buildPanel();
    connectHandlers();
}

TOrderDetailBase::~TOrderDetailBase() {
    // The controls outlive this part of the window; their focus changes must not reach it.
    EdtCustID->removeEventFilter(this);
    // Only EdtCustID and the controls registered in restingPalettes_ ever get this filter
    // installed, so these removals cover every install.
    for (QWidget* control : restingPalettes_.keys())
        control->removeEventFilter(this);
}

void TOrderDetailBase::addField(int row, int column, const QString& caption, QWidget* control,
                                const char* labelName) {
    // Each logical column takes two grid columns, caption at column*2 and control at column*2+1;
    // column 2, for example, puts the label in grid column 4 and the control in 5. The label is
    // the control's buddy, and labels_ maps control to label so callers such as the LblShip lookup
    // can find it.
    auto* label = new QLabel(caption, Panel1);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setBuddy(control);
    fields_->addWidget(label, row, column * 2);
    fields_->addWidget(control, row, column * 2 + 1);
    labels_.insert(control, label);
}

void TOrderDetailBase::buildPanel() {
    // All field controls are children of Panel1, which the vertical layout stacks above the button
    // row; the bottom buttons are children of the dialog itself.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    // Created in tab order.
    DTOrderDate = new QDateTimeEdit(Panel1);
    DTOrderDate->setObjectName(QStringLiteral("DTOrderDate"));
    DTOrderDate->setCalendarPopup(true);
    DTOrderDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    cmbOrderType = MakeList(QStringLiteral("cmbOrderType"), false, Panel1);
    cbIsWash = new QCheckBox(QStringLiteral("是否洗机"), Panel1);
    cbIsWash->setObjectName(QStringLiteral("cbIsWash"));
    EdtCustID = new QLineEdit(Panel1);
    EdtCustID->setObjectName(QStringLiteral("EdtCustID"));
    // The customer number travels between windows and keys CustInfo: no longer than the column.
    LimitLength(EdtCustID, ColumnWidth("CustInfo", "CustID"));
    sbCustRef = new QToolButton(Panel1);
    sbCustRef->setObjectName(QStringLiteral("sbCustRef"));
    sbCustRef->setText(QStringLiteral("..."));
    // The picker button takes no focus, so Tab goes from the customer number straight to the name.
    sbCustRef->setFocusPolicy(Qt::NoFocus);
    EdtCustName = MakeEdit(QStringLiteral("EdtCustName"), "CustName", Panel1);
    EdtCustTel = MakeEdit(QStringLiteral("EdtCustTel"), "CustTel", Panel1);
    EdtCustAddress = MakeEdit(QStringLiteral("EdtCustAddress"), "CustAddr", Panel1);
    EdtContactName = MakeEdit(QStringLiteral("EdtContactName"), "ContactName", Panel1);
    cmbProductName = MakeList(QStringLiteral("cmbProductName"), true, Panel1);
    ceOnePrice = MakeMoney(QStringLiteral("ceOnePrice"), Panel1);
    ceCount = MakeCount(QStringLiteral("ceCount"), Panel1);
    ceTotalPrice = MakeMoney(QStringLiteral("ceTotalPrice"), Panel1);
    cmbBackBucketType = MakeList(QStringLiteral("cmbBackBucketType"), true, Panel1);
    ceBackBucketCount = MakeCount(QStringLiteral("ceBackBucketCount"), Panel1);
    ceUnPayBucketCount = MakeCount(QStringLiteral("ceUnPayBucketCount"), Panel1);
    // Delivered minus returned minus rented: wider than one count.
    ceUnPayBucketCount->setRange(-3 * MaxCount, 3 * MaxCount);
    // Read-only, so the operator cannot type the owed count; only code sets it.
    ceUnPayBucketCount->setReadOnly(true);
    cmbSettleMode = MakeList(QStringLiteral("cmbSettleMode"), false, Panel1);
    cmbSettleStatus = MakeList(QStringLiteral("cmbSettleStatus"), false, Panel1);
    ceRentBucketCount = MakeCount(QStringLiteral("ceRentBucketCount"), Panel1);
    cmbSenderName = MakeList(QStringLiteral("cmbSenderName"), false, Panel1);
    ceShip = MakeMoney(QStringLiteral("ceShip"), Panel1);
    ceRentBucketAmt = MakeMoney(QStringLiteral("ceRentBucketAmt"), Panel1);
    EdtMemo = new QLineEdit(Panel1);
    EdtMemo->setObjectName(QStringLiteral("EdtMemo"));
    BBtnClearUnPay = new QPushButton(QStringLiteral("本次订单不欠桶"), Panel1);
    BBtnClearUnPay->setObjectName(QStringLiteral("BBtnClearUnPay"));

    const bool purchase = isPurchase();
    fields_ = new QGridLayout(Panel1);
    addField(0, 0, QStringLiteral("单据日期："), DTOrderDate, "LblOrderDate");
    addField(0, 1, QStringLiteral("单据类别："), cmbOrderType, "LblOrderType");
    // The wash check box spans grid columns 4 and 5, the place of the third label-and-control pair
    // of row 0.
    fields_->addWidget(cbIsWash, 0, 4, 1, 2);
    // Number edit and picker button share one grid cell through a row widget without margins,
    // which becomes the buddy of the customer-number caption; the edit takes all the stretch.
    auto* custId = new QWidget(Panel1);
    auto* custIdRow = new QHBoxLayout(custId);
    custIdRow->setContentsMargins(0, 0, 0, 0);
    custIdRow->addWidget(EdtCustID, 1);
    custIdRow->addWidget(sbCustRef);
    addField(1, 0, purchase ? QStringLiteral("供应商编号：") : QStringLiteral("客户编号："), custId,
             "LblCustID");
    addField(1, 1, purchase ? QStringLiteral("供应商名称：") : QStringLiteral("客户名称："), EdtCustName,
             "LblCustName");
    addField(1, 2, purchase ? QStringLiteral("供应商电话：") : QStringLiteral("客户电话："), EdtCustTel,
             "LblCustTel");
    addField(2, 0, purchase ? QStringLiteral("供应商地址：") : QStringLiteral("客户地址："), EdtCustAddress,
             "LblCustAddress");
    // Adding the address edit again makes it span grid columns 1 to 3, over the place of the
    // second pair, so the contact pair at logical column 2 follows right after it.
    fields_->addWidget(EdtCustAddress, 2, 1, 1, 3);
    addField(2, 2, QStringLiteral("联系人："), EdtContactName, "LblContactName");
    addField(3, 0, QStringLiteral("产品品名："), cmbProductName, "LblProductName");
    addField(3, 1, QStringLiteral("单         价："), ceOnePrice, "LblOnePrice");
    addField(3, 2, QStringLiteral("数         量："), ceCount, "LblCount");
    addField(4, 0, QStringLiteral("金        额："), ceTotalPrice, "LblTotalPrice");
    addField(4, 1, QStringLiteral("回桶类型："), cmbBackBucketType, "LblBackBucketType");
    addField(4, 2, QStringLiteral("回桶数量："), ceBackBucketCount, "LblBackBucketCount");
    addField(5, 0, QStringLiteral("欠桶数量："), ceUnPayBucketCount, "LblUnPayBucketCount");
    addField(5, 1, QStringLiteral("结算方式："), cmbSettleMode, "LblSettleMode");
    addField(5, 2, QStringLiteral("付款状况："), cmbSettleStatus, "LblSettleStatus");
    addField(6, 0, QStringLiteral("桶押数："), ceRentBucketCount, "LblRentBucketCount");
    addField(6, 1, QStringLiteral("送货人："), cmbSenderName, "LblSenderName");
    addField(6, 2, QStringLiteral("送水提成："), ceShip, "LblShip");
    // The commission caption is kept in its own member, taken from labels_.
    LblShip = labels_.value(ceShip);
    addField(7, 0, QStringLiteral("桶押金："), ceRentBucketAmt, "LblRentBucketAmt");
    addField(7, 1, QStringLiteral("备注："), EdtMemo, "LblMemo");
    // The memo edit is re-added to span grid columns 3 to 5, over the place of the third pair of
    // row 7.
    fields_->addWidget(EdtMemo, 7, 3, 1, 3);
    // The clear button sits alone in row 8, under the controls of the first logical column.
    fields_->addWidget(BBtnClearUnPay, 8, 1);

    BBtnCustInfo =
        new QPushButton(purchase ? QStringLiteral("供应商信息") : QStringLiteral("客户信息"), this);
    BBtnCustInfo->setObjectName(QStringLiteral("BBtnCustInfo"));
    BBtnSave = new QPushButton(QStringLiteral("保存"), this);
    BBtnSave->setObjectName(QStringLiteral("BBtnSave"));
    BBtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));
    // With autoDefault off, none of these buttons becomes the default, so pressing Enter in a
    // field does not press one.
    for (QPushButton* button : {BBtnCustInfo, BBtnSave, BBtnCancel, BBtnClearUnPay})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BBtnCustInfo);
    buttons->addStretch();
    buttons->addWidget(BBtnSave);
    buttons->addWidget(BBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);

    // sbCustRef is left out of the chain because it takes no focus.
    const QList<QWidget*> tabOrder{
        DTOrderDate,     cmbOrderType,    cbIsWash,          EdtCustID,         EdtCustName,
        EdtCustTel,      EdtCustAddress,  EdtContactName,    cmbProductName,    ceOnePrice,
        ceCount,         ceTotalPrice,    cmbBackBucketType, ceBackBucketCount, ceUnPayBucketCount,
        cmbSettleMode,   cmbSettleStatus, ceRentBucketCount, cmbSenderName,     ceShip,
        ceRentBucketAmt, EdtMemo,         BBtnClearUnPay,    BBtnCustInfo,      BBtnSave,
        BBtnCancel};
    // Each neighbouring pair is chained, tabOrder[0] to [1] and so on: 26 controls, 25 calls.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Only the fields up to EdtMemo are coloured on focus, without cmbOrderType, cmbProductName
    // and EdtCustID; EdtCustID would not reach the colouring branch in any case, since eventFilter
    // handles it first.
    for (QWidget* control : tabOrder.mid(0, tabOrder.indexOf(EdtMemo) + 1)) {
        if (control != EdtCustID && control != cmbOrderType && control != cmbProductName)
            highlightOnFocus(control);
    }
    // EdtCustID is filtered for its focus-out look-up and, in order windows, for the Enter key.
    EdtCustID->installEventFilter(this);
    // Only order windows get Enter-key navigation; EdtCustID stays out of it because eventFilter
    // already sends its Enter straight to the product list.
    if (!purchase) {
        enterKeys_ = new EnterKeyNavigator(this);
        for (QWidget* control : tabOrder.mid(0, tabOrder.indexOf(EdtMemo) + 1)) {
            if (control != EdtCustID)
                enterKeys_->wire(control);
        }
    }
}

void TOrderDetailBase::highlightOnFocus(QWidget* control) {
    // The palette the control has at registration becomes its resting palette, put back on each
    // focus-out.
    restingPalettes_.insert(control, control->palette());
    control->installEventFilter(this);
}

bool TOrderDetailBase::eventFilter(QObject* watched, QEvent* event) {
    // qobject_cast yields null for a non-widget, which matches neither branch and falls through to
    // the base filter.
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == EdtCustID) {
        // Leaving the field for another control, not the window losing the focus.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            EdtCustIDExit();
        // In an order window, Enter in the customer number moves the focus to the product list and
        // is consumed; that move sends a FocusOut with TabFocusReason, so EdtCustIDExit runs as
        // well. In a purchase window, Enter passes on to the edit.
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (!isPurchase() && key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            cmbProductName->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (restingPalettes_.contains(control)) {
        // Focus-in paints the Base role with the focus colour on a copy of the resting palette, so
        // each of the control's other colours stays as it was.
        if (event->type() == QEvent::FocusIn) {
            QPalette focused = restingPalettes_.value(control);
            focused.setColor(QPalette::Base, FocusColour);
            control->setPalette(focused);
        } else if (event->type() == QEvent::FocusOut) {
            control->setPalette(restingPalettes_.value(control));
        }
    }
    // Apart from the consumed Enter above, every event continues to its target.
    return QDialog::eventFilter(watched, event);
}
