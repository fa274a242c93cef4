/*
 * Drives the customer detail window through its three modes, New, Mod and Src, each test against
 * its own TestDatabase, and checks both what the fields show and the rows or statements a save
 * leaves behind. Tests seed data with AddCustomers, addFullCustomer and addProducts, fix the clock
 * in init so default dates can be predicted, and answer message boxes through
 * ScriptedMessagesGuard. rowText and priceLines flatten stored rows into strings, so a whole
 * record can be compared in one check. TabBeside registers a customer tab and a recording order
 * tab in Tabs(), so the refresh the window sends after a save reaches a real tab. A dialog that
 * the window opens is driven by a WhenShown handler that is set up before the click that opens it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "clock.h"
#include "custfixture.h"
#include "customers/customerlinks.h"
#include "customers/tcustdetailform.h"
#include "customers/tcustform.h"
#include "customers/tcustproductform.h"
#include "formcontrols.h"
#include "mainform/tabwindows.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"
#include "ui/blankdateedit.h"
#include "ui/grid/gridinifields.h"
#include "whenshown.h"

namespace {

// Every column of one customer row, "|" between them (null as empty).
QString rowText(TestDatabase& db, const QString& custId) {
    DataSet row;
    // Columns come back in CustInfo table order, which is the order the expected strings in the
    // tests follow; an unknown id gives an empty string.
    db.dm().OpenQuery(row, "Select * from CustInfo where CustID = '" + custId + "'");
    if (row.isEmpty())
        return {};
    QStringList values;
    for (int i = 0; i < row.fieldCount(); ++i)
        values << DataSet::valueText(row.value(0, i), row.field(i).kind);
    return values.join('|');
}

// The customer's price lines in the order they were written.
QString priceLines(TestDatabase& db, const QString& custId) {
    DataSet rows;
    // Cells are joined by ':' and lines by ';', so "1:纯净水:12.5:" is a single line whose memo is
    // empty.
    db.dm().OpenQuery(
        rows,
        "Select ProductType, ProductName, Price, Memo from CustProductInfo where CustID = '" + custId + "'");
    QStringList lines;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.fieldCount(); ++c)
            cells << DataSet::valueText(rows.value(r, c), rows.field(c).kind);
        lines << cells.join(':');
    }
    return lines.join(';');
}

void addFullCustomer(TestDatabase& db) {
    // Values go in CustInfo column order, the same order rowText prints. Each column holds a
    // distinct value so a misplaced column shows up; for example 60, 2 and 1 are what the window
    // shows in ceRentBucketAmt, ceRentBucketCount and ceOweBucketCount.
    db.dm().ExecSql(
        "Insert into CustInfo Values ('F1', '全字段', '02', '02', -1, '长地址一二三', '4', '2026-01-02 "
        "03:04:05', "
        "'联系人', '1391', '1392;1393', 7, 30, '2026-12-01 00:00:00', '2026-11-15 10:20:30', 60, 2, 1, 100, "
        "40, 1.5, 25.75, '备注')");
    // One price line of product type '1' at 12.5, which the edit test expects to find unchanged
    // after an unchanged save.
    db.dm().ExecSql("Insert into CustProductInfo Values ('F1', '1', '纯净水', 12.5, '')");
    // One deposit line, which the window shows in DBGrid1 with 60 formatted as money.
    db.dm().ExecSql("Insert into CustMortInfo Values ('F1', '2', '纯净水', 2, 30, 60, '')");
}

void addProducts(TestDatabase& db) {
    // For 矿泉水 the third value, 9, is what a supplier price line proposes and the fifth, 15, is
    // what a customer line proposes; 饮水机 is the only product of type '4'.
    db.dm().ExecSql("Insert into ProductInfo Values ('纯净水', '1', 8, 100, 12.5, '')");
    db.dm().ExecSql("Insert into ProductInfo Values ('矿泉水', '1', 9, 20, 15, '')");
    db.dm().ExecSql("Insert into ProductInfo Values ('饮水机', '4', 200, 5, 320, '')");
}

void chooseText(QComboBox* combo, const QString& text) {
    // findText gives -1 for a text that is not listed, and that clears the selection instead of
    // failing.
    combo->setCurrentIndex(combo->findText(text));
}

void leave(QLineEdit* edit) {
    // Return is what makes the window act on a typed number, which the tests call leaving the
    // field.
    QTest::keyClick(edit, Qt::Key_Return);
}

// The customer tab that receives the detail window's WM_REFRESHCUSTS.
struct TabBeside {
    TabBeside() {
        // The order tab is registered before InitCustomerTab, because opening the customer tab
        // already asks the order tab to list the first customer's orders.
        Tabs().OrderForm = &orders;
        // The tab is parented to main, so main frees it when the struct is destroyed.
        tab = new TCustForm(&main);
        Tabs().CustForm = tab;
        tab->InitCustomerTab();
    }
    // Resets the global registry before the members die, so no later test finds pointers to them
    // in Tabs().
    ~TabBeside() { Tabs() = TabWindows(); }
    RecordingOrderTab orders;
    RecordingMainWindow main;
    TCustForm* tab;
};

}  // namespace

class TestCustDetailForm : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // New records default their dates to today at midnight, so with this clock they become
        // 2026-12-12 00:00.
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
        // Clears the links so a settlement lambda that captures one test's locals never outlives
        // that test.
        CustLinks() = CustomerLinks();
    }

    void editShowsEveryFieldAndSavesItBack() {
        TestDatabase db;
        addFullCustomer(db);
        ScriptedMessagesGuard msgs;
        TabBeside beside;
        TCustDetailForm form;
        // Blanks around the id are dropped when the record is opened, as the shown "F1" checks.
        form.OpenForEdit(" F1 ");
        form.show();
        QCOMPARE(form.windowTitle(), QString("客户信息明细"));
        QCOMPARE(form.Mode(), QString("Mod"));
        QVERIFY(!form.EdtCustID->isEnabled());
        QCOMPARE(form.EdtCustID->text(), QString("F1"));
        QCOMPARE(form.EdtTel->text(), QString("1391"));
        QCOMPARE(form.EdtName->text(), QString("全字段"));
        QVERIFY(form.cbIsVIP->isChecked());
        QCOMPARE(form.EdtContactName->text(), QString("联系人"));
        // The stored codes ('02' region, '4' settle mode, '02' type) are shown as their dictionary
        // texts.
        QCOMPARE(form.cmbRegion->currentText(), QString("城西"));
        QCOMPARE(form.EdtAddress->toolTip(), QString("长地址一二三"));
        QCOMPARE(form.cmbSettleMode->currentText(), QString("月结"));
        QCOMPARE(form.cmbType->currentText(), QString("单位"));
        QCOMPARE(form.EdtOtherTels->toolTip(), QString("1392;1393"));
        QCOMPARE(form.ceDeliverFreq->value(), 7);
        QCOMPARE(form.ceWashFreq->value(), 30);
        QCOMPARE(form.DTLastWashDate->value(), QDateTime(QDate(2026, 11, 15), QTime(10, 20, 30)));
        QCOMPARE(form.DTRegisterDate->value(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(form.ceRentBucketAmt->value(), 60.0);
        QCOMPARE(form.ceRentBucketCount->value(), 2);
        QCOMPARE(form.ceOweBucketCount->value(), 1);
        QCOMPARE(form.ceBucketRentAmt->value(), 100.0);
        QCOMPARE(form.ceTicketCount->value(), 40);
        QCOMPARE(form.ceShip->value(), 1.5);
        QCOMPARE(form.ceUnPayAmt->value(), 25.75);
        QCOMPARE(form.EdtMemo->text(), QString("备注"));
        // These counters are shown but cannot be edited in edit mode.
        for (QWidget* total : std::initializer_list<QWidget*>{form.ceOweBucketCount, form.ceRentBucketCount,
                                                              form.ceRentBucketAmt, form.ceTicketCount})
            QVERIFY(!total->isEnabled());
        QCOMPARE(form.ProductADODataSet.recordCount(), 1);
        QCOMPARE(form.DBGrid2->model()->columnCount(), 3);
        // Prices are shown as money with two decimals.
        QCOMPARE(form.DBGrid2->model()->index(0, 1).data().toString(), QString("￥12.50"));
        QCOMPARE(form.MortADODataSet.recordCount(), 1);
        QCOMPARE(form.DBGrid1->model()->index(0, 0).data().toString(), QString("空桶"));
        QCOMPARE(form.DBGrid1->model()->index(0, 4).data().toString(), QString("￥60.00"));

        // Saved unchanged, the row stays as it was.
        const QString before = rowText(db, "F1");
        // Logging starts only after the record is loaded, so entry 0 of the log is the first
        // statement of the save.
        db.dm().setStatementLogging(true);
        click(form, "BBtnSave");
        // The update never writes the counters or the unpaid amount, and writes both last-date
        // columns through a Case that keeps a later stored date over the window's date.
        // savingKeepsTheDatesAPostingMovedMeanwhile depends on this.
        QCOMPARE(
            db.dm().statementLog().value(0),
            QString(
                "Update CustInfo set CustName = '全字段',IsVIP = -1,ContactName = '联系人',ContactTel = "
                "'1391',Region = '02',CustAddr = '长地址一二三',SettleMode = '4',CustType = '02',OtherTels = "
                "'1392;1393',DeliverFreq = 7,LastDeliverDate = Case when LastDeliverDate > '2026-12-01 "
                "00:00:00' "
                "then LastDeliverDate else '2026-12-01 00:00:00' end,ShipPrice = 1.5,BucketAmt = "
                "100,WashFreq = "
                "30,LastWashDate = Case when LastWashDate > '2026-11-15 10:20:30' then LastWashDate else "
                "'2026-11-15 10:20:30' end,RegisterDate = "
                "'2026-01-02 03:04:05',Memo = '备注' where CustID = 'F1'"));
        QCOMPARE(rowText(db, "F1"), before);
        QCOMPARE(priceLines(db, "F1"), QString("1:纯净水:12.5:"));
        QVERIFY(form.Saved());
        QVERIFY(!form.isVisible());
        // After the save the window sent WM_REFRESHCUSTS to the registered tab, which now selects
        // F1.
        QCOMPARE(beside.tab->CurrentCustomerID(), QString("F1"));
        // An empty list of texts means no message box was shown during the save.
        QCOMPARE(msgs->texts(), QStringList());

        TCustDetailForm again;
        again.OpenForEdit("F1");
        again.show();
        // Every editable field changes, so the saved row shows that each column was written; the
        // quote in the name checks that quotes are escaped.
        TypeText(again.EdtTel, "020-1");
        TypeText(again.EdtName, "改名 O'Hara");
        again.cbIsVIP->setChecked(false);
        TypeText(again.EdtContactName, "新联系人");
        chooseText(again.cmbRegion, "开发区");
        TypeText(again.EdtAddress, "新地址");
        chooseText(again.cmbSettleMode, "现金");
        chooseText(again.cmbType, "学校");
        TypeText(again.EdtOtherTels, "1500");
        TypeText(again.ceShip, "2.25");
        TypeText(again.ceBucketRentAmt, "50");
        again.DTRegisterDate->setValue(QDateTime(QDate(2025, 5, 6), QTime(0, 0)));
        TypeText(again.EdtMemo, "新备注");
        TypeText(again.ceDeliverFreq, "5");
        TypeText(again.ceWashFreq, "15");
        again.DTLastDeliverDate->setValue(QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
        // An empty QDateTime blanks the date.
        again.DTLastWashDate->setValue({});
        click(again, "BBtnSave");
        // Region, type and settle mode store the codes 05, 03 and 1. LastDeliverDate takes
        // 2026-12-10 because it is later than the stored 2026-12-01, LastWashDate comes out empty
        // because the window blanked it, and 60, 2, 1, 40 and 25.75 keep their stored values.
        QCOMPARE(rowText(db, "F1"),
                 QString("F1|改名 O'Hara|05|03|0|新地址|1|2025-05-06 00:00:00|新联系人|020-1|1500|5|15|"
                         "2026-12-10 00:00:00||60|2|1|50|40|2.25|25.75|新备注"));
        QVERIFY(again.Saved());
    }

    void viewingHasNoSaveAndShowsAnotherNumberWhenTyped() {
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        QString settled;
        // Reports a settlement of 3 tickets and Money::fromUnits(25000); the window shows that
        // amount as 2.5 when it subtracts it from ceUnPayAmt.
        CustLinks().openSettlement = [&](QWidget*, const QString& custId, const QString& name) {
            settled = custId + "/" + name;
            return UnpaidSettlement{true, Money::fromUnits(25000), 3};
        };
        TCustDetailForm form;
        form.OpenReadOnly("C001");
        form.show();
        QCOMPARE(form.Mode(), QString("Src"));
        // Read-only mode hides Save, but Cancel stays usable.
        QVERIFY(form.BBtnSave->isHidden());
        QVERIFY(form.BBtnCancel->isEnabled());
        QCOMPARE(form.ProductADODataSet.recordCount(), 2);
        const double unpaid = form.ceUnPayAmt->value();
        const int tickets = form.ceTicketCount->value();
        // Calls the settlement link with the shown customer's number and name.
        click(form, "BBtnSearch");
        QCOMPARE(settled, QString("C001/张家"));
        // The window lowers its own fields by what the settlement answered.
        QCOMPARE(form.ceUnPayAmt->value(), unpaid - 2.5);
        QCOMPARE(form.ceTicketCount->value(), tickets - 3);

        // A lower-case number finds C002 and shows it in its stored case, and the price and
        // deposit grids are replaced with C002's lines as well.
        TypeText(form.EdtCustID, "c002");
        leave(form.EdtCustID);
        QCOMPARE(form.EdtName->text(), QString("东风小学"));
        QCOMPARE(form.EdtCustID->text(), QString("C002"));
        QCOMPARE(form.ProductADODataSet.recordCount(), 0);
        QCOMPARE(form.MortADODataSet.recordCount(), 1);

        // In read-only mode an unknown number clears the fields and both grids, and the type combo
        // goes back to its first entry.
        TypeText(form.EdtCustID, "X1");
        leave(form.EdtCustID);
        QCOMPARE(form.EdtName->text(), QString());
        QCOMPARE(form.MortADODataSet.recordCount(), 0);
        QCOMPARE(form.cmbType->currentIndex(), 0);

        // A blank number stops the search with a message before the link is called, so settled
        // still holds the first call.
        TypeText(form.EdtCustID, " ");
        click(form, "BBtnSearch");
        QCOMPARE(msgs->texts(), QStringList{"请输入客户编号"});
        QCOMPARE(settled, QString("C001/张家"));
        // Cancel closes the window and leaves Saved false.
        click(form, "BBtnCancel");
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Saved());
    }

    void newCustomerIsWrittenWithEveryFieldAndItsPriceLines() {
        TestDatabase db;
        AddCustomers(db);
        addProducts(db);
        ScriptedMessagesGuard msgs;
        TabBeside beside;
        TCustDetailForm form;
        form.OpenNew();
        form.show();
        QCOMPARE(form.Mode(), QString("New"));
        // A new customer owes nothing, so the unpaid field, its label and the settlement button
        // are hidden.
        QVERIFY(form.ceUnPayAmt->isHidden() && form.LblUnPay->isHidden() && form.BBtnSearch->isHidden());
        QVERIFY(form.ceShip->isVisibleTo(&form));
        QCOMPARE(form.Label21->text(), QString("客户送水品名："));
        // All three dates default to today at midnight from the clock set in init.
        for (BlankDateEdit* date : {form.DTRegisterDate, form.DTLastDeliverDate, form.DTLastWashDate})
            QCOMPARE(date->value(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));

        // The telephone is checked before the number: with both empty, the only message asks for
        // the telephone.
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList{"请输入电话"});
        TypeText(form.EdtName, "先填的名字");
        TypeText(form.EdtTel, "13700000000");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts().last(), QString("请输入客户编号"));
        // A number nobody has keeps what was typed before it.
        TypeText(form.EdtCustID, " N9 ");
        leave(form.EdtCustID);
        QCOMPARE(form.EdtName->text(), QString("先填的名字"));

        form.cbIsVIP->setChecked(true);
        TypeText(form.EdtContactName, "钱七");
        chooseText(form.cmbRegion, "城北");
        TypeText(form.EdtAddress, "北街3号");
        chooseText(form.cmbSettleMode, "水票");
        chooseText(form.cmbType, "家庭");
        TypeText(form.EdtOtherTels, "1;2");
        TypeText(form.ceShip, "3");
        TypeText(form.ceBucketRentAmt, "80");
        TypeText(form.EdtMemo, "新开");
        TypeText(form.ceDeliverFreq, "10");
        TypeText(form.ceWashFreq, "90");
        form.DTLastWashDate->setValue({});
        // The handler picks a product, adds a memo and confirms the price-line dialog that BBtnAdd
        // opens.
        WhenShown<TCustProductForm>([](TCustProductForm& dialog) {
            chooseText(dialog.cmbProductName, "矿泉水");
            TypeText(dialog.EdtMemo, "按月");
            dialog.BBtnOK->click();
        });
        click(form, "BBtnAdd");
        WhenShown<TCustProductForm>([](TCustProductForm& dialog) {
            // Only the type is chosen; the name and the price 320 come from 饮水机, the only product
            // of type '4'.
            chooseText(dialog.cmbProductType, "饮水机");
            dialog.BBtnOK->click();
        });
        click(form, "BBtnAdd");
        QCOMPARE(form.ProductADODataSet.recordCount(), 2);
        click(form, "BBtnSave");

        // The saved number is "N9" without its blanks. Region, type and settle mode are stored as
        // 04, 01 and 2, and LastWashDate is empty because it was blanked. A new row starts every
        // counter and the unpaid amount at 0.
        QCOMPARE(rowText(db, "N9"),
                 QString("N9|先填的名字|04|01|-1|北街3号|2|2026-12-12 00:00:00|钱七|13700000000|1;2|"
                         "10|90|2026-12-12 00:00:00||0|0|0|80|0|3|0|新开"));
        QCOMPARE(priceLines(db, "N9"), QString("1:矿泉水:15:按月;4:饮水机:320:"));
        QVERIFY(form.Saved());
        // The save refreshed the registered tab and made N9 both its current customer and the text
        // of its number field.
        QCOMPARE(beside.tab->CurrentCustomerID(), QString("N9"));
        QCOMPARE(beside.tab->EdtCustID->text(), QString("N9"));
    }

    void aFreeNumberAfterAStoredOneStartsAnEmptyRecord_data() {
        QTest::addColumn<bool>("leaveNumber");
        QTest::newRow("number left") << true;
        QTest::newRow("saved before leaving it") << false;
    }
    // The stored customer shown for its number leaves nothing behind once a free number replaces it:
    // no counters, dates, codes or price lines of it reach the new row.
    void aFreeNumberAfterAStoredOneStartsAnEmptyRecord() {
        // The two rows differ in how the number changes from F1 to N1: by leaving the field, or by
        // setting it and saving directly.
        QFETCH(bool, leaveNumber);
        TestDatabase db;
        addFullCustomer(db);
        ScriptedMessagesGuard msgs;
        TabBeside beside;
        const QString stored = rowText(db, "F1");
        TCustDetailForm form;
        form.OpenNew();
        form.show();
        TypeText(form.EdtCustID, "F1");
        leave(form.EdtCustID);
        QCOMPARE(form.EdtName->text(), QString("全字段"));
        QCOMPARE(form.ceTicketCount->value(), 40);
        QCOMPARE(form.ProductADODataSet.recordCount(), 1);

        // Leaving a free number clears everything loaded from F1 but keeps the number exactly as
        // typed, blanks included.
        if (leaveNumber) {
            TypeText(form.EdtCustID, " N1 ");
            leave(form.EdtCustID);
            QCOMPARE(form.EdtCustID->text(), QString(" N1 "));
            QCOMPARE(form.EdtName->text(), QString());
            QCOMPARE(form.EdtTel->text(), QString());
            // The empty record's type is 家庭, whose code 01 is what the saved row stores.
            QCOMPARE(form.cmbType->currentText(), QString("家庭"));
            for (QSpinBox* count : {form.ceOweBucketCount, form.ceRentBucketCount, form.ceTicketCount})
                QCOMPARE(count->value(), 0);
            QCOMPARE(form.ceRentBucketAmt->value(), 0.0);
            QCOMPARE(form.ProductADODataSet.recordCount(), 0);
            QCOMPARE(form.MortADODataSet.recordCount(), 0);
            for (BlankDateEdit* date : {form.DTRegisterDate, form.DTLastDeliverDate, form.DTLastWashDate})
                QCOMPARE(date->value(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        } else {
            // The number is set without leaving the field and the save is called directly. The
            // save still asks for a telephone and writes nothing, so F1's telephone no longer
            // counts as filled.
            form.EdtCustID->setText("N1");
            form.BBtnSaveClick();
            QCOMPARE(msgs->texts(), QStringList{"请输入电话"});
            QCOMPARE(db.count("CustInfo"), 1);
        }
        TypeText(form.EdtTel, "13700000000");
        click(form, "BBtnSave");

        QVERIFY(form.Saved());
        // Only defaults reach N1: codes 01, 01 and 1, VIP 0, today in all three date columns and
        // zero in every counter. No price line follows, and F1's row and line stay as stored.
        QCOMPARE(rowText(db, "N1"), QString("N1||01|01|0||1|2026-12-12 00:00:00||13700000000||0|0|"
                                            "2026-12-12 00:00:00|2026-12-12 00:00:00|0|0|0|0|0|0|0|"));
        QCOMPARE(priceLines(db, "N1"), QString());
        QCOMPARE(rowText(db, "F1"), stored);
        QCOMPARE(priceLines(db, "F1"), QString("1:纯净水:12.5:"));
    }

    void aStoredNumberInOtherCaseIsRefusedAndTheWindowStays() {
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        TCustDetailForm form;
        form.OpenNew();
        form.show();
        // setText does not leave the field, so c001 is never looked up and loaded; the stored C001
        // is found at save even though the case differs.
        form.EdtCustID->setText("c001");
        TypeText(form.EdtTel, "1");
        TypeText(form.EdtName, "重复");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList{"客户编号c001已经存在!"});
        QVERIFY(form.isVisible());
        QVERIFY(!form.Saved());
        QCOMPARE(form.EdtName->text(), QString("重复"));
        // Still only the five rows from AddCustomers.
        QCOMPARE(db.count("CustInfo"), 5);
        QCOMPARE(db.scalar("Select CustName from CustInfo where CustID = 'C001'"), QString("张家"));

        // Leaving the number of a stored customer shows that customer.
        TypeText(form.EdtCustID, "C002");
        leave(form.EdtCustID);
        QCOMPARE(form.EdtName->text(), QString("东风小学"));
    }

    void priceLinesAreReplacedTogetherWithTheRow() {
        TestDatabase db;
        AddCustomers(db);
        addProducts(db);
        ScriptedMessagesGuard msgs;
        TCustDetailForm form;
        form.OpenForEdit("C001");
        form.show();
        QCOMPARE(form.ProductADODataSet.recordCount(), 2);
        // One yes answer confirms deleting the current price line, the first of C001's two.
        msgs->answers = {true};
        click(form, "BBtnDel");
        QCOMPARE(msgs->texts(), QStringList{"是否删除选择的客户产品信息?"});
        WhenShown<TCustProductForm>([](TCustProductForm& dialog) {
            // The blanks around the typed name are dropped on save, as the logged insert shows;
            // the line takes the dialog's default type '1'.
            TypeText(dialog.cmbProductName->lineEdit(), " 桶装水  ");
            TypeText(dialog.cePrice, "9.9");
            dialog.BBtnOK->click();
        });
        click(form, "BBtnAdd");
        db.dm().setStatementLogging(true);
        click(form, "BBtnSave");
        const QStringList log = db.dm().statementLog();
        // The save writes the update, deletes every price line of the customer, then inserts each
        // line the window holds in grid order: the kept 饮水机 line at entry 2 and the new line at
        // entry 3.
        QCOMPARE(log.size(), 4);
        QVERIFY(log[0].startsWith("Update CustInfo"));
        QCOMPARE(log[1], QString("Delete from CustProductInfo Where CustID = 'C001'"));
        QCOMPARE(log[3], QString("Insert into CustProductInfo Values( 'C001','1','桶装水',9.9,'')"));
        QCOMPARE(priceLines(db, "C001"), QString("4:饮水机:300:押;1:桶装水:9.9:"));

        TCustDetailForm again;
        again.OpenForEdit("C001");
        again.show();
        // Two yes answers for two deletions. The third click, on an empty grid, shows no message,
        // since the count of texts only rises from one to three.
        msgs->answers = {true, true};
        click(again, "BBtnDel");
        click(again, "BBtnDel");
        QCOMPARE(again.ProductADODataSet.recordCount(), 0);
        click(again, "BBtnDel");
        QCOMPARE(msgs->texts().size(), 3);
        click(again, "BBtnSave");
        // Saving an empty grid leaves the customer with no price lines.
        QCOMPARE(priceLines(db, "C001"), QString());
    }

    void aFailureInTheMiddleOfTheSaveChangesNothing() {
        TestDatabase db;
        AddCustomers(db);
        // The trigger rejects only the 饮水机 insert, the last statement of this save, so the update,
        // the delete and the first insert have already run when it fails.
        db.failOn("INSERT", "CustProductInfo", "no dispensers", "NEW.ProductName = '饮水机'");
        ScriptedMessagesGuard msgs;
        TabBeside beside;
        const QString before = rowText(db, "C001");
        TCustDetailForm form;
        form.OpenForEdit("C001");
        form.show();
        TypeText(form.EdtName, "不会保存");
        click(form, "BBtnSave");
        // A single message box, whose text starts with the not-saved prefix and includes the
        // database's error.
        QCOMPARE(msgs->shown.size(), size_t(1));
        QVERIFY(msgs->shown[0].text.startsWith("客户信息没有保存"));
        QVERIFY(msgs->shown[0].text.contains("no dispensers"));
        QVERIFY(form.isVisible());
        QVERIFY(!form.Saved());
        QCOMPARE(form.EdtName->text(), QString("不会保存"));
        QCOMPARE(form.ProductADODataSet.recordCount(), 2);
        // The whole save is rolled back: the row and both price lines are as they were, and no
        // transaction is left open.
        QCOMPARE(rowText(db, "C001"), before);
        QCOMPARE(priceLines(db, "C001"), QString("1:纯净水:12.5:;4:饮水机:300:押"));
        QVERIFY(!db.dm().InTransaction());
    }

    // A delivery posted on another counter while the record was open: saving the record keeps it.
    void savingKeepsTheDatesAPostingMovedMeanwhile() {
        TestDatabase db;
        addFullCustomer(db);
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        TCustDetailForm full, blank;
        full.OpenForEdit("F1");
        blank.OpenForEdit("C002");
        // Both dates move to today after both windows have loaded their older values.
        for (const char* id : {"F1", "C002"})
            db.dm().ExecSql(QString("Update CustInfo set LastDeliverDate = #2026/12/12#, LastWashDate = "
                                    "#2026/12/12# where CustID = '%1'")
                                .arg(id));
        TypeText(full.EdtMemo, "改备注");
        click(full, "BBtnSave");
        // C002 has no dates, so its window holds blanks, and its save must not blank the newer
        // stored dates either.
        click(blank, "BBtnSave");
        QVERIFY(full.Saved() && blank.Saved());
        for (const char* id : {"F1", "C002"})
            QCOMPARE(db.row(QString("Select LastDeliverDate, LastWashDate from CustInfo where CustID = '%1'")
                                .arg(id)),
                     QString("2026-12-12 00:00:00/2026-12-12 00:00:00"));
        QCOMPARE(db.scalar("Select Memo from CustInfo where CustID = 'F1'"), QString("改备注"));
    }

    void blankDatesStayBlankUntilSet() {
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        TCustDetailForm form;
        form.OpenForEdit("C002");
        form.show();
        for (BlankDateEdit* date : {form.DTRegisterDate, form.DTLastDeliverDate, form.DTLastWashDate}) {
            // C002's dates are null, so they show blank instead of today's default.
            QVERIFY(date->isBlank());
            QCOMPARE(date->text().trimmed(), QString());
        }
        click(form, "BBtnSave");
        QCOMPARE(db.scalar("Select Count(*) from CustInfo where CustID = 'C002' and RegisterDate is null and "
                           "LastDeliverDate is null and LastWashDate is null"),
                 QString("1"));

        TCustDetailForm again;
        again.OpenForEdit("C002");
        again.show();
        again.DTLastDeliverDate->setFocus();
        // Key Up on a blank date fills it with today from the clock set in init.
        QTest::keyClick(again.DTLastDeliverDate, Qt::Key_Up);
        QCOMPARE(again.DTLastDeliverDate->value(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        again.DTRegisterDate->setValue(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
        // Delete blanks a date again, so RegisterDate is stored as null and prints as nothing
        // after the slash.
        QTest::keyClick(again.DTRegisterDate, Qt::Key_Delete);
        click(again, "BBtnSave");
        QCOMPARE(db.row("Select LastDeliverDate, RegisterDate from CustInfo where CustID = 'C002'"),
                 QString("2026-12-12 00:00:00/"));
    }

    void aCodeMissingFromItsDictionaryIsKept() {
        TestDatabase db;
        AddCustomers(db);
        // K'9 now has settle mode '9', which no dictionary entry matches, and region 99, which has
        // none either; the quote in the id is doubled inside SQL.
        db.dm().ExecSql("Update CustInfo set SettleMode = '9' where CustID = 'K''9'");
        ScriptedMessagesGuard msgs;
        TCustDetailForm form;
        form.OpenForEdit("K'9");
        form.show();
        // An unknown code leaves its combo with no selection and shows the raw code as placeholder
        // text, and the save writes both codes back unchanged.
        QCOMPARE(form.cmbRegion->currentIndex(), -1);
        QCOMPARE(form.cmbRegion->placeholderText(), QString("99"));
        QCOMPARE(form.cmbSettleMode->currentIndex(), -1);
        click(form, "BBtnSave");
        QCOMPARE(db.scalar("Select Region || '/' || SettleMode from CustInfo where CustID = 'K''9'"),
                 QString("99/9"));

        TCustDetailForm again;
        again.OpenForEdit("K'9");
        again.show();
        // Choosing a region replaces the unknown region code, while the unknown settle mode 9
        // stays.
        chooseText(again.cmbRegion, "城南");
        click(again, "BBtnSave");
        QCOMPARE(db.scalar("Select Region || '/' || SettleMode from CustInfo where CustID = 'K''9'"),
                 QString("03/9"));
    }

    void suppliersHideTheDeliveryFields() {
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        TCustDetailForm form;
        form.OpenForEdit("s-01");
        form.show();
        // s-01's type code has blanks around it and still selects 供应商.
        QCOMPARE(form.cmbType->currentText(), QString("供应商"));
        QCOMPARE(form.Label21->text(), QString("供货品名："));
        // Fields that only matter for deliveries are hidden for suppliers.
        for (QWidget* field : std::initializer_list<QWidget*>{form.LblShip, form.ceShip, form.PaintBox1,
                                                              form.ceDeliverFreq, form.DTLastWashDate})
            QVERIFY(!field->isVisibleTo(&form));
        // Changing the type back to a customer type shows those fields again and restores the
        // label.
        chooseText(form.cmbType, "家庭");
        QCOMPARE(form.Label21->text(), QString("客户送水品名："));
        QVERIFY(form.ceShip->isVisibleTo(&form) && form.DTLastWashDate->isVisibleTo(&form));
    }

    void priceLineDialogProposesThePriceOfTheKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("proposed");
        QTest::newRow("customer: selling price") << "C" << 15.0;
        QTest::newRow("supplier: purchase price") << "S" << 9.0;
    }
    void priceLineDialogProposesThePriceOfTheKind() {
        QFETCH(QString, kind);
        QFETCH(double, proposed);
        TestDatabase db;
        addProducts(db);
        ScriptedMessagesGuard msgs;
        DataSet lines;
        // The empty DataSet takes the price-line fields from the grid packet file; on OK the
        // dialog appends its line to it.
        BuildPacketFields(lines, GridIni::PacketFile, "客户产品信息");
        TCustProductForm dialog(lines, kind);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("客户产品信息"));
        // Both kinds open on the first type and its first product, 纯净水 at 12.5; the kind's price
        // only shows once a product is chosen.
        QCOMPARE(dialog.cmbProductType->currentText(), QString("饮用水"));
        QCOMPARE(dialog.cmbProductName->currentText(), QString("纯净水"));
        QCOMPARE(dialog.cePrice->value(), 12.5);
        chooseText(dialog.cmbProductName, "矿泉水");
        QCOMPARE(dialog.cePrice->value(), proposed);
        // addProducts has no product of this type, so the name list is empty.
        chooseText(dialog.cmbProductType, "水票");
        QCOMPARE(dialog.cmbProductName->count(), 0);

        // Refused: the dialog stays with what was typed.
        TypeText(dialog.EdtMemo, "月结价");
        click(dialog, "BBtnOK");
        QCOMPARE(msgs->texts(), QStringList{"请输入品名!"});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EdtMemo->text(), QString("月结价"));
        // A refused OK appends nothing to the lines.
        QCOMPARE(lines.recordCount(), 0);

        TypeText(dialog.cmbProductName->lineEdit(), "纸质水票");
        TypeText(dialog.cePrice, "2");
        click(dialog, "BBtnOK");
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.Added());
        QCOMPARE(lines.recordCount(), 1);
        // The line stores the type as code 3, and the name and price as typed.
        QCOMPARE(lines.text(0, "ProductType") + "|" + lines.text(0, "ProductName") + "|" +
                     lines.text(0, "Price") + "|" + lines.text(0, "Memo"),
                 QString("3|纸质水票|2|月结价"));
    }

    void entriesOpenModallyAndFreeTheWindow() {
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        QStringList seen;
        WhenShown<TCustDetailForm>([&](TCustDetailForm& form) {
            // Records the mode, the shown name and whether the window is modal.
            seen << form.Mode() + ":" + form.EdtName->text() + ":" + (form.isModal() ? "modal" : "modeless");
            form.close();
        });
        // ShowCustomerReadOnly and ShowCustomerForEdit return false when the window closes without
        // a save.
        QVERIFY(!ShowCustomerReadOnly(QString("C002")));
        WhenShown<TCustDetailForm>([&](TCustDetailForm& form) {
            seen << form.Mode() + ":" + form.EdtName->text() + ":" + (form.isModal() ? "modal" : "modeless");
            form.close();
        });
        QVERIFY(!ShowCustomerForEdit(QString("C001")));
        WhenShown<TCustDetailForm>([&](TCustDetailForm& form) {
            seen << form.Mode() + ":" + form.EdtName->text() + ":" + (form.isModal() ? "modal" : "modeless");
            TypeText(form.EdtCustID, "N5");
            TypeText(form.EdtTel, "5");
            form.BBtnSave->click();
        });
        // ShowNewCustomer returns true after the handler saved N5, which raises the count from
        // five to six.
        QVERIFY(ShowNewCustomer());
        QCOMPARE(seen, (QStringList{"Src:东风小学:modal", "Mod:张家:modal", "New::modal"}));
        QCOMPARE(db.count("CustInfo"), 6);
        // The entry functions free their window, so no detail window is left among the top-level
        // widgets.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TCustDetailForm*>(window));
    }
};

QTEST_MAIN(TestCustDetailForm)
#include "tst_custdetailform.moc"
