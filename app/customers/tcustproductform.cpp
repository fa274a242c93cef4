/*
 * Dialog that appends one agreed-price line to a caller's DataSet. The constructor fills the type
 * list from the order-type dictionary and the name list from the product table, then connects the
 * handlers. Choosing a type refills the names and proposes a new price. Choosing a name looks that
 * product up and copies its purchase or selling price into cePrice, depending on kind_. OK checks
 * the entry, writes one row into target_, sets added_ and closes; AddPriceLine runs the dialog
 * modally and returns added_.
 */
#include "customers/tcustproductform.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/dictionaries.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "ui/grid/enterkeynavigator.h"
#include "ui/grid/modalwindow.h"
#include "ui/masterdata/editcontrols.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

namespace {
// Every lookup appends a quoted type code to this statement; the name lookup also appends "and
// ProductName = ...".
const QString ProductsOfType = QStringLiteral("Select * from ProductInfo Where ProductType = ");
}

TCustProductForm::TCustProductForm(DataSet& target, const QString& kind, QWidget* parent)
    : QWidget(parent),
      cmbProductType(new QComboBox(this)),
      cmbProductName(new QComboBox(this)),
      cePrice(MakeMoneyEdit(QStringLiteral("cePrice"), this)),
      EdtMemo(new QLineEdit(this)),
      BBtnOK(MakeButton(QStringLiteral("BBtnOK"), QStringLiteral("确定"), this)),
      BBtnCancel(MakeButton(QStringLiteral("BBtnCancel"), QStringLiteral("取消"), this)),
      target_(target),
      kind_(kind) {
    setObjectName(QStringLiteral("CustProductForm"));
    setWindowTitle(QStringLiteral("客户产品信息"));
    cmbProductType->setObjectName(QStringLiteral("cmbProductType"));
    cmbProductName->setObjectName(QStringLiteral("cmbProductName"));
    cmbProductName->setEditable(true);
    LimitLength(cmbProductName->lineEdit(), 50);
    EdtMemo->setObjectName(QStringLiteral("EdtMemo"));
    LimitLength(EdtMemo, 255);
    buildLayout();

    FillDictCombo(DictParam::OrderType, cmbProductType);
    cmbProductType->setCurrentIndex(cmbProductType->count() > 0 ? 0 : -1);
    try {
        DataSet products;
        // Lists the products whose ProductType is "1" and proposes the first one's RefSellPrice. A
        // database error is shown and leaves the name list empty.
        DataModule().OpenQuery(products, ProductsOfType + QuotedStr(QStringLiteral("1")));
        if (!products.isEmpty()) {
            cePrice->setValue(products.money(0, QStringLiteral("RefSellPrice")).toDouble());
            for (int row = 0; row < products.recordCount(); ++row)
                cmbProductName->addItem(products.text(row, QStringLiteral("ProductName")));
            cmbProductName->setCurrentIndex(0);
        }
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }

    // Connected only after the lists are filled, so the filling above calls neither handler.
    connect(cmbProductType, &QComboBox::currentIndexChanged, this, &TCustProductForm::cmbProductTypeChange);
    connect(cmbProductName, &QComboBox::currentIndexChanged, this, &TCustProductForm::cmbProductNameChange);
    connect(BBtnOK, &QPushButton::clicked, this, &TCustProductForm::BBtnOKClick);
    connect(BBtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

void TCustProductForm::buildLayout() {
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("类型："), this), 0, 0);
    fields->addWidget(cmbProductType, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("品名："), this), 1, 0);
    fields->addWidget(cmbProductName, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("价格："), this), 2, 0);
    fields->addWidget(cePrice, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("备注："), this), 3, 0);
    fields->addWidget(EdtMemo, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBtnOK);
    buttons->addWidget(BBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    auto* enterKeys = new EnterKeyNavigator(this);
    for (QWidget* control : {static_cast<QWidget*>(cmbProductType), static_cast<QWidget*>(cmbProductName),
                             static_cast<QWidget*>(cePrice), static_cast<QWidget*>(EdtMemo)})
        enterKeys->wire(control);
}

QString TCustProductForm::typeCode() const {
    // Maps the displayed dictionary name back to its stored code; the lookups and the appended row
    // use the code, not the name.
    return DictCodeOfName(DictParam::OrderType, cmbProductType->currentText());
}

void TCustProductForm::listProducts(const QString& code) {
    DataSet products;
    DataModule().OpenQuery(products, ProductsOfType + QuotedStr(code));
    // With signals blocked, clearing and refilling do not call cmbProductNameChange once per
    // change; the caller settles the name and price once afterwards.
    const QSignalBlocker quiet(cmbProductName);
    cmbProductName->clear();
    for (int row = 0; row < products.recordCount(); ++row)
        cmbProductName->addItem(products.text(row, QStringLiteral("ProductName")));
}

void TCustProductForm::cmbProductTypeChange() {
    if (cmbProductType->currentText().trimmed().isEmpty())
        return;
    try {
        // After the refill under blocked signals the first name may already be current, so
        // setCurrentIndex(0) alone need not emit; the direct call makes the price follow the new
        // list. A type with no products keeps the old price.
        listProducts(typeCode());
        if (cmbProductName->count() > 0) {
            cmbProductName->setCurrentIndex(0);
            cmbProductNameChange();
        }
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
}

void TCustProductForm::cmbProductNameChange() {
    const QString name = cmbProductName->currentText().trimmed();
    if (name.isEmpty())
        return;
    try {
        DataSet product;
        DataModule().OpenQuery(product, ProductsOfType + QuotedStr(typeCode()) +
                                            QStringLiteral(" and ProductName = ") + QuotedStr(name));
        // A typed name that matches no product of the chosen type leaves the price as it is, so a
        // hand-entered product keeps the price typed for it.
        if (product.isEmpty())
            return;
        // Suppliers ("S") are offered the product's OrderPrice, anyone else its RefSellPrice.
        const QString priceField =
            kind_ == QLatin1String("S") ? QStringLiteral("OrderPrice") : QStringLiteral("RefSellPrice");
        cePrice->setValue(product.money(0, priceField).toDouble());
    } catch (const DatabaseError& e) {
        ShowError(e.text());
    }
}

void TCustProductForm::BBtnOKClick() {
    if (cmbProductName->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入品名!"));
        cmbProductName->setFocus();
        return;
    }
    if (cePrice->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入价格!"));
        cePrice->setFocus();
        return;
    }
    // The new row stores the type code rather than its displayed name, the name as chosen or
    // typed, and the spin box value converted to Money.
    const int row = target_.appendRow();
    target_.setValue(row, QStringLiteral("ProductType"), typeCode());
    target_.setValue(row, QStringLiteral("ProductName"), cmbProductName->currentText());
    target_.setValue(row, QStringLiteral("Price"), QVariant::fromValue(Money::fromDouble(cePrice->value())));
    target_.setValue(row, QStringLiteral("Memo"), EdtMemo->text());
    // Set before close so that AddPriceLine, reading it after RunModal returns, sees the append;
    // Cancel closes without it.
    added_ = true;
    close();
}

bool AddPriceLine(DataSet& target, const QString& kind, QWidget* parent) {
    // The form lives in this frame until the function returns, so Added() is read from the same
    // object the dialog wrote to.
    TCustProductForm form(target, kind, parent);
    RunModal(form);
    return form.Added();
}
