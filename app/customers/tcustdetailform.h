#pragma once

#include <QHash>
#include <QWidget>

#include "customers/customerrecord.h"
#include "data/dataset.h"

class BlankDateEdit;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class DataSetModel;

// "客户信息明细": one CustInfo row with all its columns, its agreed prices (saved with it) and, read
// only, its deposits. Opened in mode "Mod" (edit a customer), "Src" (look at one) or "New". A save
// that fails or is refused says why and keeps the window open with everything typed.
class TCustDetailForm : public QWidget {
    Q_OBJECT
public:
    explicit TCustDetailForm(QWidget* parent = nullptr);
    ~TCustDetailForm() override;

    QLineEdit* EdtCustID;
    QLineEdit* EdtTel;
    QLineEdit* EdtName;
    QCheckBox* cbIsVIP;
    QLineEdit* EdtContactName;
    QComboBox* cmbRegion;
    QLineEdit* EdtAddress;
    QComboBox* cmbSettleMode;
    QComboBox* cmbType;
    QLineEdit* EdtOtherTels;
    QLabel* LblShip;
    QDoubleSpinBox* ceShip;
    QDoubleSpinBox* ceBucketRentAmt;
    BlankDateEdit* DTRegisterDate;
    QLineEdit* EdtMemo;
    QFrame* PaintBox1;
    QLabel* LblWaterFreq;
    QSpinBox* ceDeliverFreq;
    QLabel* LblWashFreq;
    QSpinBox* ceWashFreq;
    QLabel* LblLastWater;
    BlankDateEdit* DTLastDeliverDate;
    QLabel* LblLastWash;
    BlankDateEdit* DTLastWashDate;
    QLabel* LblUnPay;
    QDoubleSpinBox* ceUnPayAmt;
    QPushButton* BBtnSearch;
    QLabel* Label21;
    QTableView* DBGrid2;
    QPushButton* BBtnAdd;
    QPushButton* BBtnDel;
    QTableView* DBGrid1;
    QSpinBox* ceOweBucketCount;
    QSpinBox* ceRentBucketCount;
    QDoubleSpinBox* ceRentBucketAmt;
    QSpinBox* ceTicketCount;
    QPushButton* BBtnSave;
    QPushButton* BBtnCancel;

    // The customer's price lines and deposits, in memory.
    DataSet ProductADODataSet;
    DataSet MortADODataSet;

    // "Mod", "Src" or "New".
    QString Mode() const { return mode_; }
    // The customer number the window shows.
    QString Key() const { return key_; }
    // True once a save went through.
    bool Saved() const { return saved_; }

    void OpenForEdit(const QString& custId);
    void OpenReadOnly(const QString& custId);
    void OpenNew();

    void BBtnSaveClick();
    void BBtnSearchClick();
    void BBtnAddClick();
    void BBtnDelClick();
    void cmbTypeChange();
    void EdtCustIDExit();

private:
    void buildUpperPanel(QWidget* panel);
    void buildLowerPanel(QWidget* panel);
    void setupTables();
    void prepare(const QString& mode);
    void load();
    void clearFields();
    void startNewRecord();
    void setDates(const QDateTime& value);
    void showCode(QComboBox* combo, const QString& section, const QString& code);
    QString codeOf(QComboBox* combo, const QString& section) const;
    bool isSupplierChosen() const;
    void applyKindWording();
    bool checkBeforeSave();
    CustomerRecord record() const;
    QVector<PriceLine> priceLines() const;

    DataSetModel* productModel_;
    DataSetModel* mortModel_;
    QString mode_;
    QString key_;
    bool saved_ = false;
    // Mode "New" only: the fields show the stored customer whose number was typed, not a new record.
    bool showsStored_ = false;
    // Codes loaded from the row that their dictionary lacks; written back unchanged unless the
    // operator chooses an entry.
    QHash<const QComboBox*, QString> unlistedCodes_;
    // The last delivery and washing dates as read; postings move them, also on other counters.
    QDateTime loadedLastDeliverDate_;
    QDateTime loadedLastWashDate_;
};

// The detail window, modal; each returns true when the customer was saved.
bool ShowCustomerForEdit(const QString& custId, QWidget* parent = nullptr);
bool ShowCustomerReadOnly(const QString& custId, QWidget* parent = nullptr);
bool ShowNewCustomer(QWidget* parent = nullptr);
