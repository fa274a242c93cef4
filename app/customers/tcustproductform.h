#pragma once

#include <QWidget>

class DataSet;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// "客户产品信息": one price line for a customer's or supplier's table of agreed prices, with a price
// proposed from the product table (selling price for a customer, purchase price for a supplier).
// A refused entry keeps the dialog open with what was typed.
class TCustProductForm : public QWidget {
    Q_OBJECT
public:
    // kind: "C" customer or "S" supplier; accepted lines are appended to target.
    TCustProductForm(DataSet& target, const QString& kind, QWidget* parent = nullptr);

    QComboBox* cmbProductType;
    QComboBox* cmbProductName;
    QDoubleSpinBox* cePrice;
    QLineEdit* EdtMemo;
    QPushButton* BBtnOK;
    QPushButton* BBtnCancel;

    bool Added() const { return added_; }

    void cmbProductTypeChange();
    void cmbProductNameChange();
    void BBtnOKClick();

private:
    void buildLayout();
    void listProducts(const QString& typeCode);
    QString typeCode() const;

    DataSet& target_;
    QString kind_;
    bool added_ = false;
};

// The price-line dialog, modal; true when a line was appended to target.
bool AddPriceLine(DataSet& target, const QString& kind, QWidget* parent = nullptr);
