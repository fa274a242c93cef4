#pragma once

#include <QDialog>
#include <QHash>
#include <QPalette>
#include <QString>
#include <functional>

#include "sales/posting/orderentry.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class EnterKeyNavigator;

// The order detail window and its purchase twin: every field of one order, the look-ups as the
// operator types, the checks, and the save through the posting rules.
class TOrderDetailBase : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Order, Purchase };

    // The window's mode text.
    static inline const QString NewMode = QStringLiteral("New");
    static inline const QString ModMode = QStringLiteral("Mod");

    TOrderDetailBase(Kind kind, QWidget* parent);
    ~TOrderDetailBase() override;

    // Mode "New": today's date and the first order type; with a customer number, the customer, his
    // usual settle mode and his first agreed product.
    void PrepareNew(const QString& custId);
    // Mode "Mod": the stored order, with customer, type and product locked; without the right to
    // change orders every field is read-only and nothing can be saved.
    void PrepareMod(qlonglong orderId, bool canModify);

    // Where the refresh messages go after a save; the main window's tabs unless set.
    void SetMessageTargets(QObject* custTab, QObject* orderTab);

    QString Mode;
    qlonglong OrderID = 0;

    QWidget* Panel1;
    QDateTimeEdit* DTOrderDate;
    QComboBox* cmbOrderType;
    QCheckBox* cbIsWash;
    QLineEdit* EdtCustID;
    QToolButton* sbCustRef;
    QLineEdit* EdtCustName;
    QLineEdit* EdtCustTel;
    QLineEdit* EdtCustAddress;
    QLineEdit* EdtContactName;
    QComboBox* cmbProductName;
    QDoubleSpinBox* ceOnePrice;
    QSpinBox* ceCount;
    QDoubleSpinBox* ceTotalPrice;
    QComboBox* cmbBackBucketType;
    QSpinBox* ceBackBucketCount;
    QSpinBox* ceUnPayBucketCount;
    QComboBox* cmbSettleMode;
    QComboBox* cmbSettleStatus;
    QSpinBox* ceRentBucketCount;
    QComboBox* cmbSenderName;
    QDoubleSpinBox* ceShip;
    QDoubleSpinBox* ceRentBucketAmt;
    QLineEdit* EdtMemo;
    QPushButton* BBtnClearUnPay;
    QLabel* LblShip;
    QPushButton* BBtnCustInfo;
    QPushButton* BBtnSave;
    QPushButton* BBtnCancel;

    void cmbProductTypeChange();
    void cmbProductNameChange();
    void EdtCustIDExit();
    void sbCustRefClick();
    void BBtnCustInfoClick();
    void BBtnClearUnPayClick();
    void BBtnSaveClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isPurchase() const { return kind_ == Kind::Purchase; }
    void buildPanel();
    void connectHandlers();
    void addField(int row, int column, const QString& caption, QWidget* control, const char* labelName);
    void highlightOnFocus(QWidget* control);

    // The order-type change without its product look-up: the settle modes, the product lists and the
    // bucket controls.
    void refillForOrderType();
    void refillSettleModes(const QString& typeCode);
    void showBucketControls();
    void fillLists();
    void fillCustomer(const QString& custId);
    void loadStoredOrder();
    void lockForChange(bool canModify);

    // Operator edits of the numbers.
    void ceOnePriceChange();
    void ceCountChange();
    void bucketCountChange();
    void EdtCustIDChange();
    void computeTotal();
    void computeOwedBuckets();
    void computeCommission();

    QString orderTypeCode() const;
    bool checkEntry();
    OrderEntry entryFromControls() const;
    bool post(const OrderEntry& entry);

    Kind kind_;
    // While stored or prepared values are put into the controls, the change handlers do nothing.
    bool loading_ = false;
    QObject* custTab_;
    QObject* orderTab_;
    EnterKeyNavigator* enterKeys_ = nullptr;
    QHash<QWidget*, QPalette> restingPalettes_;
    QGridLayout* fields_ = nullptr;
    QHash<QWidget*, QLabel*> labels_;
};

// Prepares the window and shows it modally; true when the operator saved. A preparation the
// database refuses shows the database's text and opens nothing.
bool RunDetailWindow(TOrderDetailBase& form, const std::function<void()>& prepare);
