#pragma once

#include "messages.h"
#include "ui/grid/databaseform.h"

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QPushButton;

// The customer tab: every customer and supplier, embedded in the main window's sheet tsCustom, with a
// quick entry of a new customer and one price line, a search over the same fields, and deletion.
// Handles WM_REFRESHCUSTS (reload and select) and WM_LOCATECUST (select); a selected row makes the
// order tab list that customer's orders (WM_REFRESHORDERS).
class TCustForm : public TDataBaseForm, public MessageReceiver {
    Q_OBJECT
public:
    explicit TCustForm(QWidget* parent = nullptr);

    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;

    QLineEdit* EdtCustID;
    QLineEdit* EdtTel;
    QLineEdit* EdtCustName;
    QComboBox* cmbCustType;
    QLineEdit* EdtAddress;
    QLineEdit* EdtContactName;
    QComboBox* cmbProductType;
    QComboBox* cmbPrdtName;
    QDoubleSpinBox* ceOnePrice;
    QPushButton* BBtnSave;
    QPushButton* BBtnSrcCust;
    QPushButton* BBtnDelCust;
    QPushButton* BBtnRefresh;
    QPushButton* BBtnBatch;
    QMenu* PopupMenu1;
    QAction* PiAdd;
    QAction* PiModify;
    // Product names of the chosen product type.
    DataSet OtherADO;

    // Fills the type lists, loads every customer and selects the first.
    void InitCustomerTab();
    // Sends the count line to the main window's status panel.
    void ShowCustomerCount();
    // "S" supplier, "C" customer, empty when no row is current.
    QString CurrentCustomerKind();
    // CustID of the current row as stored; empty when no row is current.
    QString CurrentCustomerID();
    // Every customer, ordered by number.
    void ReloadCustomers();
    // Empties the entry fields; the customer type stays.
    void ClearQuickEntry();

    void BBtnSaveClick();
    void BBtnSrcCustClick();
    void BBtnDelCustClick();
    void BBtnRefreshClick();
    void BBtnBatchClick();
    void cmbProductTypeChange();
    void DBGridEh1DblClick();
    void PiAddClick();
    void PiModifyClick();

protected:
    void DBGridEh1CellClick(int row) override;
    void GridListSettled() override;

private:
    void buildPanel();
    // everyCustomer: the statement lists the whole table, not a search result.
    void loadCustomers(const QString& sql, bool everyCustomer);
    // Captions, hidden columns and the display of codes and money.
    static void setupColumns(DataSet& customers);
    // Copies the current row into the entry fields and lists its orders on the order tab.
    void selectCurrentRow();
    // Selects the first row whose stored number equals the trimmed text; nothing when none does.
    void locateCustomer(const QString& custId);
    void refreshCustomers(const QString& custId);
    // Re-reads one customer into a list of every customer: its row changes in place and a new one
    // comes last, where the unordered reload would put it. False when only a reload will do (a search
    // result is listed, or the customer is gone).
    bool refreshOneCustomer(const QString& custId);
    bool insertQuickCustomer();
    void deleteCustomer(const QString& custId);
    QString currentTypeCode() const;

    bool listsEveryCustomer_ = false;
};
