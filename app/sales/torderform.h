#pragma once

#include <QDateTime>

#include "messages.h"
#include "sales/posting/orderentry.h"
#include "ui/grid/databaseform.h"

class QAction;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class RowColourDelegate;

// The order tab, embedded in the main window's sheet tsOrder: a quick entry for orders taken on the
// telephone above the list of orders, a search over the entry's fields, and the sales slip of the
// selected orders. Handles WM_REFRESHORDERS (list a customer's orders and show the latest).
class TOrderForm : public TDataBaseForm, public MessageReceiver {
    Q_OBJECT
public:
    explicit TOrderForm(QWidget* parent = nullptr);

    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;

    QDateTimeEdit* DTOrderDate;
    QComboBox* cmbOrderType;
    QLineEdit* EdtCustTel;
    QLineEdit* EdtCustCode;
    QToolButton* sbCustRef;
    QLineEdit* EdtCustName;
    QLineEdit* EdtContactName;
    QComboBox* cmbProductName;
    QDoubleSpinBox* ceOnePrice;
    QSpinBox* ceCount;
    QDoubleSpinBox* ceTotalPrice;
    QLineEdit* EdtCustAddress;
    QPushButton* BBtnSave;
    QPushButton* BBtnSrcOrder;
    QPushButton* BBtnPrtOrder;
    QPushButton* BBtnAddCust;
    QLineEdit* EdtMemo;
    QComboBox* cmbCustType;
    QMenu* PopupMenu1;
    QAction* PiNew;
    QAction* PiModify;
    QAction* PiPrintAll;
    QAction* PiSelected;
    // The orders of the sales slip, fields from Packet.ini.
    DataSet PrintDataSet;

    // Fills the type lists, selects their first entries and lists the order type's products.
    void InitOrderTab();
    // Sends the count line to the main window's status panel.
    void ShowOrderCount();
    // An order taken from a call: dated at the call's time, the caller's number kept, the customer
    // looked up and locked when known; saving is enabled.
    void FillFromCall(const QDateTime& callTime, const QString& callerTel, const QString& custId);

    void BBtnSaveClick();
    void BBtnSrcOrderClick();
    void sbCustRefClick();
    void cmbOrderTypeChange();
    void cmbProductNameChange();
    void EdtCustCodeExit();
    void DBGridEh1DblClick();
    void PiNewClick();
    void PiModifyClick();
    void PiSelectedClick();

    // The colour a grid cell's text is drawn in.
    QColor CellTextColour(int row, int column) const;

protected:
    void DBGridEh1CellClick(int row) override;
    void GridListSettled() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entry as the form shows it, with the customer type's code.
    struct QuickOrder {
        OrderEntry entry;
        QString custTypeCode;
    };

    void buildPanel();
    void wireEnterChain();
    QWidget* nextOnEnter(QWidget* control) const;
    // Lists the orders of a statement in the grid, columns set up.
    void loadOrders(const QString& sql);
    void copyOrder(int row);
    void lookUpCustomer();
    void lockCustomerFields(bool locked);
    void clearCustomerFields();
    void updateTotal();
    void selectProduct(const QString& name);
    QString orderTypeCode() const;
    bool checkQuickEntry();
    QuickOrder formOrder() const;
    // Shows an order's date, type, customer, product, price, quantity, total, address and remark.
    void putEntry(const OrderEntry& entry);
    // Resolves the customer and posts; the reason when nothing was posted, else empty.
    QString postQuickOrder(const QuickOrder& order);
    void notifyCustomerTab(const QString& custId);

    RowColourDelegate* colours_;
};
