#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "data/dataset.h"
#include "queries/conditiontext.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The detailed search: conditions on the columns of a query window's result, joined with " and ",
// run into that window's data set. The two variants differ in their kinds, lists and statement.
class TDetlSrcSetForm : public QDialog {
    Q_OBJECT
public:
    QComboBox* cmbSelectItem;
    QLineEdit* EdtValue;
    QComboBox* cmbValue;
    QSpinBox* ceIntegerCount;
    QDoubleSpinBox* ceCurrencyValue;
    QDateEdit* DTValue;
    QRadioButton* rbMoreEqual;
    QRadioButton* rbMore;
    QRadioButton* rbEqual;
    QRadioButton* rbMoreLess;
    QRadioButton* rbLessEqual;
    QRadioButton* rbLess;
    QListWidget* ListBox1;
    QPushButton* BBtnAdd;
    QPushButton* BBtnDel;
    QPushButton* BBtnSrc;
    QPushButton* BBtnClose;

    void cmbSelectItemChange();
    void BBtnAddClick();
    void BBtnDelClick();
    void BBtnSrcClick();

    const QStringList& SqlList() const { return sqlList_; }

protected:
    TDetlSrcSetForm(DataSet& target, std::function<void()> showTotals, QWidget* parent);
    void fillFieldList();

    virtual ConditionKind kindAt(int position) const = 0;
    virtual QString columnAt(int position) const = 0;
    // The entries of the value list of a list column.
    virtual QStringList listEntries(const QString& column) = 0;
    virtual QString statement(const QString& joined) const = 0;

    DataSet& target_;
    // Product and employee names are read through the dialog's own data set.
    DataSet OtherADO;

private:
    ConditionOperator chosenOperator() const;
    QWidget* visibleValueControl() const;
    void enableOperators(bool all);

    std::function<void()> showTotals_;
    QStringList sqlList_;
};

class TDetlCustSrcSetForm : public TDetlSrcSetForm {
    Q_OBJECT
public:
    TDetlCustSrcSetForm(DataSet& target, std::function<void()> showTotals, QWidget* parent = nullptr);

protected:
    ConditionKind kindAt(int position) const override;
    QString columnAt(int position) const override;
    QStringList listEntries(const QString& column) override;
    QString statement(const QString& joined) const override;
};

class TDetlBillSrcSetForm : public TDetlSrcSetForm {
    Q_OBJECT
public:
    // kind "C" searches the orders of customers, "S" those of suppliers, anything else both.
    TDetlBillSrcSetForm(DataSet& target, const QString& kind, std::function<void()> showTotals,
                        QWidget* parent = nullptr);

protected:
    ConditionKind kindAt(int position) const override;
    QString columnAt(int position) const override;
    QStringList listEntries(const QString& column) override;
    QString statement(const QString& joined) const override;

private:
    QString kind_;
};

// Shows the builder modally; true when a search ran into the target. showTotals refreshes the
// calling window's totals after the search.
bool OpenCustomerConditions(DataSet& target, std::function<void()> showTotals, QWidget* parent = nullptr);
bool OpenBillConditions(DataSet& target, const QString& kind, std::function<void()> showTotals,
                        QWidget* parent = nullptr);

// The bill query's column list, shared by the bill query and the bill variant of the builder.
QString BillColumnsFromOrders();
