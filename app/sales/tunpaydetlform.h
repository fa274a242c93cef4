#pragma once

#include "sales/settlement/unpaidsettlement.h"
#include "ui/grid/databaseform.h"

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// The customer's unpaid orders ("未付款明细"): the operator selects some and settles them in cash or
// with the customer's water tickets. A settlement closes the window; a failed one says why and leaves
// the window open with nothing changed.
class TUnPayDetlForm : public TDataBaseForm {
    Q_OBJECT
public:
    TUnPayDetlForm(const QString& custId, const QString& custName, QWidget* parent = nullptr);

    QLineEdit* EdtCustID;
    QLineEdit* EdtCustName;
    QDoubleSpinBox* ceUnPayAmt;
    QDoubleSpinBox* ceSum;
    QPushButton* BBtnCash;
    QPushButton* BBtnTicket;
    // The orders to settle: copies of the selected rows, each order once.
    DataSet SettleList;

    void BBtnCashClick();
    void BBtnTicketClick();

    // What the settlement lowered; nothing until one has been committed.
    const UnpaidSettlement& Settlement() const { return settlement_; }

private:
    void buildPanel();
    void loadOrders();
    void DBGridEh1SelectionChanged();
    QVector<int> selectedRows() const;
    void collectOrders();
    void settle(SettleMethod method, const QString& question);

    UnpaidSettlement settlement_;
};

// Opens the settlement window modally for the customer and returns what it settled, so that the
// caller can lower its own unpaid amount and ticket balance.
UnpaidSettlement ShowUnpaidOrders(const QString& custId, const QString& custName, QWidget* parent = nullptr);
