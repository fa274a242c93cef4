#pragma once

#include "ui/masterdata/masterdataform.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The product window: products with their prices and stock (ProductInfo), with the stock totals of
// drinking water and empty buckets. A product that occurs in an order cannot be deleted.
class TProductForm : public TMasterDataForm {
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
    QPushButton* BBtnToExcel;
    // Rows of the check before deleting.
    DataSet OtherADO;

    void BBtnToExcelClick();

protected:
    void ClearEdits() override;
    void FillDefaults() override;
    void CopyRow(int row) override;
    bool CheckEdits() override;
    bool SaveRecord() override;
    bool HasRecordKey() const override;
    QString DeleteQuestion() const override;
    bool DeleteRecord() override;

private:
    void buildPanel();
    void loadProducts();
    QString productCode() const;
    bool writeProduct(const QString& name, const QString& code);

    // The stock of the row shown, as it was read.
    int loadedStore_ = 0;
};

// Opens the product window modally; it is freed when closed.
void ShowProductForm(QWidget* parent);
