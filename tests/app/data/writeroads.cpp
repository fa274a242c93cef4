/*
 * Builds the fixed table of write roads: each entry names a window and a save, says whether the
 * save needs free room in the database, and holds a factory that opens that window on its own test
 * database with the operator's values already in place. Each OpenWindow subclass below sets its
 * data up in its constructor. Then save() performs the one saving action, typed() reads back what
 * the window shows, and stored() queries the database for the rows the save should leave. The
 * factories come from opening(), which copies the constructor arguments, so every call builds an
 * independent window.
 */
#include "writeroads.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

#include "appstate.h"
#include "callerid/tcallform.h"
#include "clock.h"
#include "custfixture.h"
#include "customers/batchimport/importcustomers.h"
#include "customers/tcustdetailform.h"
#include "customers/tshowinfoform.h"
#include "detailfixture.h"
#include "formcontrols.h"
#include "ledgerrows.h"
#include "ordertabfixture.h"
#include "sales/posting/orderposting.h"
#include "sales/taccioform.h"
#include "sales/tbuydetailform.h"
#include "sales/torderdetailform.h"
#include "sales/tunpaydetlform.h"
#include "scriptedmessages.h"
#include "sheetfixture.h"
#include "testdatabase.h"
#include "typing.h"

namespace {

// The text a control shows, whatever its kind.
QString shown(QWidget* control) {
    // Line edits are checked first, then any spin box (integer or double, read as its displayed
    // text), then combo boxes; any other widget ends the whole run through qFatal rather than
    // returning an empty string.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        return spin->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    qFatal("no text in %s", qPrintable(control->objectName()));
}

// Joins the texts in argument order with '|', e.g. a customer ID C01, a count of 3 and a memo give
// "C01|3|memo", so one string comparison covers every field.
QString shown(std::initializer_list<QWidget*> controls) {
    QStringList texts;
    for (QWidget* control : controls)
        texts << shown(control);
    return texts.join('|');
}

// A new order or purchase in the detail window.
template <typename Form>
class DetailWindow : public OpenWindow {
public:
    // The fixture is attached before PrepareNew, so the new entry for the given customer is
    // prepared with the fixture in place; the count and the memo are then typed key by key, as an
    // operator would.
    explicit DetailWindow(const QString& custId) {
        fixture_.attach(form_);
        form_.PrepareNew(custId);
        form_.show();
        TypeText(form_.ceCount, QStringLiteral("3"));
        TypeText(form_.EdtMemo, QStringLiteral("留着"));
    }
    TestDatabase& db() override { return fixture_.db; }
    void save(ScriptedMessages&) override { click(form_, "BBtnSave"); }
    // A form that hides after saving gets " (closed)" appended, so a save that closes the window
    // reads differently from one that leaves it open.
    QString typed() override {
        return shown({form_.EdtCustID, form_.ceCount, form_.EdtMemo}) +
               (form_.isVisible() ? QString() : QStringLiteral(" (closed)"));
    }
    // The memo is used only by this window, so exactly one Orders row carrying it means one order
    // was stored; zero rows or a duplicate both count as not stored.
    bool stored() override { return fixture_.db.count(QStringLiteral("Orders where Memo = '留着'")) == 1; }

private:
    // Declared before form_, so the fixture is constructed first and destroyed last, outliving the
    // form attached to it.
    DetailFixture fixture_;
    Form form_;
};

// The order tab's quick entry, for a call from a number the customer does not have yet.
class QuickEntry : public OpenWindow {
public:
    QuickEntry() {
        TOrderForm& t = *fixture_.form;
        // The call has a fixed time and number and is tied to C01; count 7 and the memo are then
        // set directly on the widgets, not typed.
        t.FillFromCall(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)), QStringLiteral("13900000005"),
                       QStringLiteral("C01"));
        t.ceCount->setValue(7);
        t.EdtMemo->setText(QStringLiteral("电话订单"));
    }
    TestDatabase& db() override { return fixture_.db; }
    void save(ScriptedMessages&) override { fixture_.form->BBtnSave->click(); }
    QString typed() override {
        TOrderForm& t = *fixture_.form;
        return shown({t.EdtCustTel, t.cmbOrderType, t.ceCount, t.EdtMemo});
    }
    bool stored() override {
        return fixture_.db.count(QStringLiteral("Orders where Memo = '电话订单'")) == 1;
    }

private:
    OrderTabFixture fixture_;
};

// C01's two unpaid orders, both settled at once: water and cups in cash, two water orders in tickets.
class Settlement : public OpenWindow {
public:
    // Only the pointer is kept; the names passed in from WriteRoads are string literals, which
    // live for the whole run.
    explicit Settlement(const char* button) : button_(button) {
        // Cash posts a water order and a cup order; tickets post two water orders, the second with
        // quantity 2. Both go in with SettleStatus "2", and a failed post ends the run.
        const bool tickets = qstrcmp(button, "BBtnTicket") == 0;
        for (OrderEntry entry : {PostingFixture::waterOrder(),
                                 tickets ? PostingFixture::withQuantity(PostingFixture::waterOrder(), 2)
                                         : PostingFixture::cupOrder()}) {
            entry.SettleStatus = QStringLiteral("2");
            if (!PostNewOrder(entry))
                qFatal("posting failed");
        }
        form_ = std::make_unique<TUnPayDetlForm>(QStringLiteral("C01"), QStringLiteral("张三"));
        form_->show();
        // All rows are selected so the settle button acts on both orders at once; typed() then
        // starts with 2.
        form_->DBGridEh1->selectAll();
    }
    TestDatabase& db() override { return fixture_.db; }
    void save(ScriptedMessages& messages) override {
        // One yes is queued for the confirmation, then the button named at construction is
        // clicked.
        messages.answers = {true};
        click(*form_, button_);
    }
    QString typed() override {
        return QString::number(form_->DBGridEh1->selectionModel()->selectedRows().size()) + '|' +
               shown(form_->ceSum);
    }
    // Exactly two rows with SettleStatus "1" are required; if only one order was settled the count
    // is 1 and the check fails.
    bool stored() override {
        return fixture_.db.count(QStringLiteral("Orders where SettleStatus = '1'")) == 2;
    }

private:
    PostingFixture fixture_;
    const char* button_;
    std::unique_ptr<TUnPayDetlForm> form_;
};

// The ledger with two typed rows; the first row listed is changed or deleted.
class Ledger : public OpenWindow {
public:
    enum class Action { Add, Change, Delete };

    explicit Ledger(Action action) : action_(action) {
        // admin is the current user, and the two rows are written straight to the database before
        // the window opens, so its grid lists both once it is shown.
        App().CurUserName = QStringLiteral("admin");
        AddLedgerRow(db_, QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("房租费"),
                     QStringLiteral("O"), 1000, 800);
        AddLedgerRow(db_, QStringLiteral("2026-12-03 10:00:00"), QStringLiteral("水款"), QStringLiteral("I"),
                     200, 200);
        form_ = std::make_unique<TAccIOForm>();
        form_->show();
        // Delete types nothing: the row current when the window opens is the one the delete acts
        // on, and stored() expects that to be the first added row.
        if (action_ == Action::Delete)
            return;
        // Add and Change share the same typing: a new name, type index 1, amount 12 and a new
        // memo; Change applies it to the current row.
        click(*form_, action_ == Action::Add ? "BBtnAdd" : "BBtnModify");
        TypeText(control<QComboBox>(*form_, "cmbAccName")->lineEdit(), QStringLiteral("维修费"));
        control<QComboBox>(*form_, "cmbAccType")->setCurrentIndex(1);
        TypeText(control<QWidget>(*form_, "ceAccAmt"), QStringLiteral("12"));
        TypeText(form_->EdtMemo, QStringLiteral("换水泵"));
    }
    TestDatabase& db() override { return db_; }
    void save(ScriptedMessages& messages) override {
        messages.answers = {true};
        // A yes is queued for any confirmation; Delete clicks the delete button instead of save.
        click(*form_, action_ == Action::Delete ? "BBtnDel" : "BBtnSave");
    }
    QString typed() override {
        // The grid's row count comes first, e.g. "2|..." before any save, then name, amount and
        // memo as shown.
        return QString::number(form_->GridDataSet.recordCount()) + '|' +
               shown({control<QComboBox>(*form_, "cmbAccName"), control<QWidget>(*form_, "ceAccAmt"),
                      form_->EdtMemo});
    }
    bool stored() override {
        switch (action_) {
            case Action::Add:
                // Add must also leave the original first row in place beside the new one.
                return db_.count(QStringLiteral("CostInfo where CostName = '维修费' and Memo = '换水泵'")) ==
                           1 &&
                       db_.count(QStringLiteral("CostInfo where CostName = '房租费'")) == 1;
            case Action::Change:
                // Change must replace the first row, so its old name no longer appears anywhere.
                return db_.count(QStringLiteral("CostInfo where CostName = '维修费' and Memo = '换水泵'")) ==
                           1 &&
                       db_.count(QStringLiteral("CostInfo where CostName = '房租费'")) == 0;
            case Action::Delete:
                // A delete keeps the row and clears IsValid, so the check looks for the old name
                // with IsValid = 0 rather than for a missing row.
                return db_.count(QStringLiteral("CostInfo where CostName = '房租费' and IsValid = 0")) == 1;
        }
        // Reached only for a value outside the three actions, which never counts as stored.
        return false;
    }

private:
    TestDatabase db_;
    Action action_;
    std::unique_ptr<TAccIOForm> form_;
};

// C001's record with its two price lines, renamed.
class RecordWindow : public OpenWindow {
public:
    RecordWindow() {
        // AddCustomers seeds C001 with its two price lines; the record is opened for edit and its
        // name and memo are retyped.
        AddCustomers(db_);
        form_ = std::make_unique<TCustDetailForm>();
        form_->OpenForEdit(QStringLiteral("C001"));
        form_->show();
        TypeText(form_->EdtName, QStringLiteral("改了名"));
        TypeText(form_->EdtMemo, QStringLiteral("老客户"));
    }
    TestDatabase& db() override { return db_; }
    void save(ScriptedMessages&) override { click(*form_, "BBtnSave"); }
    QString typed() override {
        // The form's price-line count is appended, so a failed save that empties the lines shows
        // as a change.
        return shown({form_->EdtName, form_->EdtMemo}) + '|' +
               QString::number(form_->ProductADODataSet.recordCount());
    }
    bool stored() override {
        // Both must hold: the renamed record is stored, and C001 still has exactly two price
        // lines, none dropped or duplicated by the save.
        return db_.count(QStringLiteral("CustInfo where CustName = '改了名' and Memo = '老客户'")) == 1 &&
               db_.count(QStringLiteral("CustProductInfo where CustID = 'C001'")) == 2;
    }

private:
    TestDatabase db_;
    std::unique_ptr<TCustDetailForm> form_;
};

// A remark typed for the call just registered.
class CallRemark : public OpenWindow {
public:
    CallRemark() {
        // Flashing is off and the clock is fixed before the form is built; RegisterCall records
        // call 1 from the number, and Modify opens the remark for editing before the text is set.
        App().NewTelFlash = false;
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)));
        form_ = std::make_unique<TCallForm>();
        form_->RegisterCall(1, QStringLiteral("13800138000"));
        form_->BBtnModify->click();
        form_->EdtMemo->setText(QStringLiteral("要两桶"));
    }
    TestDatabase& db() override { return db_; }
    // After a failure the operator opens the remark again; it still holds what was typed.
    void save(ScriptedMessages&) override {
        // If an earlier failed save left Save disabled, Modify is clicked again first; the remark
        // still holds its text, so this save stores the same value.
        if (!form_->BBtnSave->isEnabled())
            form_->BBtnModify->click();
        form_->BBtnSave->click();
    }
    QString typed() override { return form_->EdtMemo->text(); }
    // Reads Memo from CallInfo without a filter; the one call registered here is the row compared.
    bool stored() override { return db_.scalar(QStringLiteral("Select Memo from CallInfo")) == "要两桶"; }

private:
    TestDatabase db_;
    std::unique_ptr<TCallForm> form_;
};

// Three customers from a workbook.
class Import : public OpenWindow {
public:
    Import() {
        // The header row is followed by three rows of 15 cells: IDs W1 to W3, names, a product in
        // cell 13 and price 12.5 in cell 14.
        QVector<SheetRow> sheet{HeaderRow(3.0)};
        for (int r = 1; r <= 3; ++r) {
            SheetRow row(15);
            row[0] = QStringLiteral("W%1").arg(r);
            row[1] = QStringLiteral("客户%1").arg(r);
            row[13] = QStringLiteral("纯净水");
            row[14] = 12.5;
            sheet << row;
        }
        WriteXlsx(path(), sheet);
    }
    TestDatabase& db() override { return db_; }
    void save(ScriptedMessages&) override {
        // Both callbacks do nothing and no parent is passed; results go to report_.
        ImportCustomerWorkbook(path(), db_.dm(), report_, {[] {}, [] {}}, nullptr);
    }
    // Nothing is typed in a window here, so the workbook path stands for what the window shows.
    QString typed() override { return path(); }
    bool stored() override {
        // Each of the three rows must yield one customer and one price line, both found by the W
        // prefix.
        return db_.count(QStringLiteral("CustInfo where CustID like 'W%'")) == 3 &&
               db_.count(QStringLiteral("CustProductInfo where CustID like 'W%'")) == 3;
    }

private:
    // Valid only while dir_ lives; the file goes with the temporary directory when the window is
    // destroyed.
    QString path() const { return dir_.filePath(QStringLiteral("customers.xlsx")); }

    TestDatabase db_;
    QTemporaryDir dir_;
    TShowInfoForm report_;
};

// The arguments are captured by value, so the returned factory can be called many times. Each call
// builds a fresh window from the same arguments and returns it as an OpenWindow.
template <typename Window, typename... Args>
std::function<std::unique_ptr<OpenWindow>()> opening(Args... args) {
    return [=] { return std::unique_ptr<OpenWindow>(std::make_unique<Window>(args...)); };
}

}  // namespace

const std::vector<WriteRoad>& WriteRoads() {
    // Built once on the first call. The third field is false only for the ledger delete.
    static const std::vector<WriteRoad> roads = {
        {QStringLiteral("order detail"), QStringLiteral("new order"), true,
         opening<DetailWindow<TOrderDetailForm>>(QStringLiteral("C01"))},
        {QStringLiteral("purchase"), QStringLiteral("new purchase"), true,
         opening<DetailWindow<TBuyDetailForm>>(QStringLiteral("S01"))},
        {QStringLiteral("order tab"), QStringLiteral("quick entry"), true, opening<QuickEntry>()},
        {QStringLiteral("settlement"), QStringLiteral("in cash"), true, opening<Settlement>("BBtnCash")},
        {QStringLiteral("settlement"), QStringLiteral("in tickets"), true, opening<Settlement>("BBtnTicket")},
        {QStringLiteral("ledger"), QStringLiteral("add"), true, opening<Ledger>(Ledger::Action::Add)},
        {QStringLiteral("ledger"), QStringLiteral("change"), true, opening<Ledger>(Ledger::Action::Change)},
        {QStringLiteral("ledger"), QStringLiteral("delete"), false, opening<Ledger>(Ledger::Action::Delete)},
        {QStringLiteral("customer record"), QStringLiteral("with price lines"), true,
         opening<RecordWindow>()},
        {QStringLiteral("call tab"), QStringLiteral("remark"), true, opening<CallRemark>()},
        {QStringLiteral("customer tab"), QStringLiteral("import"), true, opening<Import>()},
    };
    return roads;
}
