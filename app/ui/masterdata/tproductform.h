#pragma once

#include "ui/grid/databaseform.h"
#include "ui/masterdata/editcontrols.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// The product window: products with their prices and stock (ProductInfo), with the stock totals of
// drinking water and empty buckets. A product that occurs in an order cannot be deleted.
class TProductForm : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TProductForm(QWidget* parent = nullptr);

    QLineEdit* EdtProductName;
    QComboBox* cmbProductType;
    QDoubleSpinBox* ceOrderPrice;
    QSpinBox* ceStore;
    QDoubleSpinBox* ceSellPrice;
    QLineEdit* EdtMemo;
    QSpinBox* ceWaterCount;
    QSpinBox* ceBucketCount;
    QPushButton* BBtnAdd;
    QPushButton* BBtnModify;
    QPushButton* BBtnSave;
    QPushButton* BBtnCancel;
    QPushButton* BBtnDel;
    QPushButton* BBtnToExcel;
    // Rows of the check before deleting.
    DataSet OtherADO;

    void BBtnAddClick();
    void BBtnModifyClick();
    void BBtnSaveClick();
    void BBtnCancelClick();
    void BBtnDelClick();
    void BBtnToExcelClick();

protected:
    void DBGridEh1CellClick(int row) override;

private:
    void buildPanel();
    void loadProducts();
    void copyRow(int row);
    void clearEdits();
    void setEditing(bool editing, bool keysEditable);
    bool saveProduct(const QString& name, const QString& code);

    EditButtons buttons_;
};

// Opens the product window modally; it is freed when closed.
void ShowProductForm(QWidget* parent);
