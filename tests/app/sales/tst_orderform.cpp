/*
 * Qt Test suite for the order tab (TOrderForm). It checks the tab's prepared defaults, the SQL
 * that the search and the WM_REFRESHORDERS lookup send, and the grid's columns and colours. It
 * also covers copying a clicked row into the form, saving an order from a call (the successful,
 * refused and failing cases), the Enter-key focus order, and the opener hooks that open stored
 * orders. Most tests build their own OrderTabFixture and drive the form through its widgets.
 * initTestCase and cleanup save and restore the OrderTabLinks openers so that replaced hooks do
 * not carry over into later tests.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "appstate.h"
#include "clock.h"
#include "data/sqltext.h"
#include "mainform/pagecontrol.h"
#include "mainform/tabwindows.h"
#include "mainform/tmainform.h"
#include "ordertabfixture.h"
#include "sales/orderlinks.h"
#include "scriptedmessages.h"
#include "ui/grid/gridmodel.h"

namespace {

// Fixed moment of the incoming call. The quick-save rows expect this timestamp in the posted order
// and in CostDate even though the clock is set a day later, so those values come from the call and
// not from the clock.
const QDateTime CallTime(QDate(2026, 12, 11), QTime(17, 45, 12));

// Keeps the record order, so comparing the result also checks the sort order of the search (newest
// first).
QStringList orderIds(const DataSet& orders) {
    QStringList ids;
    for (int row = 0; row < orders.recordCount(); ++row)
        ids << orders.text(row, "OrderID");
    return ids;
}

// Index -1 leaves both combos with no selection, so the search adds no OrderType or ProductName
// clause. A blank search then filters on the date alone, as the first search test shows.
void clearSearchFields(TOrderForm& f) {
    f.cmbOrderType->setCurrentIndex(-1);
    for (QLineEdit* edit :
         {f.EdtCustTel, f.EdtCustCode, f.EdtCustName, f.EdtCustAddress, f.EdtContactName, f.EdtMemo})
        edit->clear();
    f.cmbProductName->setCurrentIndex(-1);
}

// Maps each grid column to its field through the grid model. It also answers false when no column
// shows the field, so the hidden-column checks pass for fields the grid does not carry at all.
bool visibleColumn(TOrderForm& f, const QString& field) {
    for (int column = 0; column < f.DBGridEh1->model()->columnCount(); ++column)
        if (f.gridModel()->columnFieldName(column) == field)
            return !f.DBGridEh1->horizontalHeader()->isSectionHidden(column);
    return false;
}

// A real mouse click rather than a direct call, so a disabled button does nothing, just as it
// would for the user.
void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// A combo box takes the focus in its line edit.
bool focused(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()->hasFocus())
        return true;
    // A widget that is not a combo box, or whose line edit lacks focus, falls back to its own
    // focus state.
    return control->hasFocus();
}

}  // namespace

class TestOrderForm : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test and keeps the openers the application installs by default.
    void initTestCase() { defaultOpeners_ = OrderTabLinks(); }
    // Runs after each test. It puts the default openers back because storedOrdersOpenTheirWindows
    // installs lambdas that capture a local list, and those would outlive it.
    void cleanup() { OrderTabLinks() = defaultOpeners_; }

    // Checks the prepared tab before any user input: default combo choices, a price of 12.5 × 1 =
    // 12.5, Save disabled until a call arrives, and multi-row selection in the grid.
    void preparedTabListsTheWaterProducts() {
        OrderTabFixture f;
        TOrderForm& t = *f.form;
        QCOMPARE(t.windowTitle(), QString("订单信息"));
        QCOMPARE(t.cmbOrderType->currentText(), QString("饮用水"));
        QCOMPARE(t.cmbCustType->currentText(), QString("家庭"));
        QCOMPARE(t.cmbProductName->currentText(), QString("纯净水"));
        QCOMPARE(t.ceOnePrice->value(), 12.5);
        QCOMPARE(t.ceCount->value(), 1);
        QCOMPARE(t.ceTotalPrice->value(), 12.5);
        QVERIFY(!t.BBtnSave->isEnabled());
        QVERIFY(t.BBtnAddCust->isHidden());
        QCOMPARE(t.DBGridEh1->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Tickets are taken for the water products; the price follows the quantity.
        t.cmbOrderType->setCurrentIndex(2);
        QCOMPARE(t.cmbProductName->count(), 1);
        QCOMPARE(t.cmbProductName->currentText(), QString("纯净水"));
        t.ceCount->setValue(4);
        // The total follows the quantity: 4 × 12.5 = 50.
        QCOMPARE(t.ceTotalPrice->value(), 4 * t.ceOnePrice->value());
    }

    void blankSearchListsEveryOrderFromTheDateNewestFirst() {
        OrderTabFixture f;
        TOrderForm& t = *f.form;
        clearSearchFields(t);
        // The time of 23:00 is dropped. The statement carries only the date between # delimiters.
        t.DTOrderDate->setDateTime(QDateTime(QDate(2026, 12, 5), QTime(23, 0, 0)));
        const QStringList sent = f.statementsOf([&] { click(t.BBtnSrcOrder); });
        QCOMPARE(sent,
                 QStringList{"Select * from Orders where OrderDate >=#2026-12-05# order by OrderDate DESC"});
        // Orders 2 and 3 fall on or after 2026-12-05 and come back newest first.
        QCOMPARE(orderIds(t.GridDataSet), QStringList({"2", "3"}));
        QCOMPARE(f.window.status, QString("订单窗体：2条订单信息,其中2条没有结算"));
        QVERIFY(visibleColumn(t, "OrderDate"));
        // The customer, settlement and cost fields stay in the data set but their columns are
        // hidden.
        for (const char* hidden : {"CustID", "CustName", "CustTel", "CustAddr", "ContactName", "SettleMode",
                                   "RentBuckets", "RentAmount", "CostID"})
            QVERIFY2(!visibleColumn(t, hidden), hidden);
        QCOMPARE(
            t.gridModel()->columnTitle(t.gridModel()->columnOfField(t.GridDataSet.fieldIndex("OrderID"))),
            QString("订单号"));
        const int type = t.gridModel()->columnOfField(t.GridDataSet.fieldIndex("OrderType"));
        const int price = t.gridModel()->columnOfField(t.GridDataSet.fieldIndex("OnePrice"));
        // The grid shows the type as text and the price with a currency sign, so the model
        // translates the stored values for display.
        QCOMPARE(t.gridModel()->index(0, type).data().toString(), QString("水票"));
        QCOMPARE(t.gridModel()->index(0, price).data().toString(), QString("￥2.00"));

        // A start date after every order leaves the grid empty and switches the status to the
        // no-orders message.
        t.DTOrderDate->setDate(QDate(2027, 1, 1));
        click(t.BBtnSrcOrder);
        QCOMPARE(f.window.status, QString("订单窗体：目前没有订单信息"));
    }

    void searchAddsTheFilledFieldsQuoted() {
        OrderTabFixture f;
        TOrderForm& t = *f.form;
        clearSearchFields(t);
        t.DTOrderDate->setDate(QDate(2026, 11, 1));
        // Index 0 of the order type combo is sent as the code '1'.
        t.cmbOrderType->setCurrentIndex(0);
        // The phone's surrounding spaces are trimmed in the statement, while the product text at
        // the next step keeps its leading space, so fields are trimmed differently.
        t.EdtCustTel->setText(" 138 ");
        t.EdtCustCode->setText("C0");
        // The single quote is doubled inside the literal rather than spliced in.
        t.EdtCustName->setText("O'Neil");
        t.EdtCustAddress->setText("路");
        t.EdtContactName->setText("李");
        t.cmbProductName->setCurrentText(" 纯净");
        t.EdtMemo->setText("%");
        const QStringList sent = f.statementsOf([&] { click(t.BBtnSrcOrder); });
        QCOMPARE(
            sent.value(0),
            QString(
                "Select * from Orders where OrderDate >=#2026-11-01# and OrderType = '1' and CustTel like "
                "'%138%' and CustID like '%C0%' and CustName like '%O''Neil%' and CustAddr like '%路%' and "
                "ContactName like '%李%' and ProductName like '% 纯净%' and Memo like '%%%' order by "
                "OrderDate DESC"));
        // All clauses are joined with "and", so this mix of fields matches no order.
        QVERIFY(t.GridDataSet.isEmpty());
        t.EdtCustName->clear();
        // With the name clause gone and no leading space in the product, order 1 matches.
        t.cmbProductName->setCurrentText("纯净");
        click(t.BBtnSrcOrder);
        QCOMPARE(orderIds(t.GridDataSet), QStringList{"1"});
    }

    void unpaidOrdersAreRedAndPaidOnesBlue() {
        OrderTabFixture f;
        TOrderForm& t = *f.form;
        // ' 1 ' with spaces is still treated as settled, since order 2 is painted blue below. The
        // null on order 3 is painted red.
        f.db.dm().ExecSql("Update Orders set SettleStatus = ' 1 ' where OrderID = 2");
        f.db.dm().ExecSql("Update Orders set SettleStatus = null where OrderID = 3");
        clearSearchFields(t);
        t.DTOrderDate->setDate(QDate(2026, 1, 1));
        click(t.BBtnSrcOrder);
        // From 2026-01-01 all three orders are listed: 2 and 3 first, then order 1.
        QCOMPARE(orderIds(t.GridDataSet), QStringList({"2", "3", "1"}));
        for (int column : {0, 3}) {
            QCOMPARE(t.CellTextColour(0, column), QColor(Qt::blue));
            QCOMPARE(t.CellTextColour(1, column), QColor(Qt::red));
            QCOMPARE(t.CellTextColour(2, column), QColor(Qt::blue));
        }
        // The status counts 0 unsettled orders while the null row is painted red, so the count and
        // the colour follow different rules.
        QCOMPARE(f.window.status, QString("订单窗体：3条订单信息,其中0条没有结算"));
    }

    void refreshListsTheCustomersOrdersAndShowsTheLatest() {
        OrderTabFixture f;
        TOrderForm& t = *f.form;
        t.EdtMemo->setText("旧备注");
        const MessageText custId("C01");
        // The customer ID travels as a message parameter. The lookup filters on CustID alone, with
        // no date clause, and fills the form from the newest order, order 2.
        QStringList sent = f.statementsOf([&] { sendMessage(&t, WM_REFRESHORDERS, 0, custId.param()); });
        QCOMPARE(sent.value(0), QString("Select * from Orders where CustID = 'C01' order by OrderDate DESC"));
        QCOMPARE(orderIds(t.GridDataSet), QStringList({"2", "1"}));
        // The date, type, quantity and customer fields come from order 2, the first row of the
        // result.
        QCOMPARE(t.DTOrderDate->dateTime(), QDateTime(QDate(2026, 12, 10), QTime(16, 20, 0)));
        QCOMPARE(t.cmbOrderType->currentText(), QString("水票"));
        QCOMPARE(t.ceCount->value(), 10);
        QCOMPARE(t.EdtCustName->text(), QString("张三"));
        QCOMPARE(t.EdtCustAddress->text(), QString("北京路1号"));
        QCOMPARE(t.EdtMemo->text(), QString());  // the lookup empties the remark

        // A number with a quote is quoted, not spliced.
        const MessageText odd("O'1");
        sent = f.statementsOf([&] { sendMessage(&t, WM_REFRESHORDERS, 0, odd.param()); });
        QCOMPARE(sent.value(0),
                 QString("Select * from Orders where CustID = 'O''1' order by OrderDate DESC"));
        QVERIFY(t.GridDataSet.isEmpty());
    }

    void clickCopiesTheOrderIntoTheForm() {
        OrderTabFixture f;
        TOrderForm& t = *f.form;
        // The window is shown and exposed so that visualRect gives a real on-screen cell to click.
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        clearSearchFields(t);
        t.DTOrderDate->setDate(QDate(2026, 1, 1));
        click(t.BBtnSrcOrder);
        // Row 1 of the newest-first list is order 3. Its 50 units at 8.0 give the total of 400
        // checked below.
        const QRect cell = t.DBGridEh1->visualRect(t.gridModel()->index(1, 1));
        QTest::mouseClick(t.DBGridEh1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(t.EdtCustCode->text(), QString("S01"));
        QCOMPARE(t.ceCount->value(), 50);
        QCOMPARE(t.ceOnePrice->value(), 8.0);
        QCOMPARE(t.ceTotalPrice->value(), 400.0);
        QCOMPARE(t.EdtMemo->text(), QString("进货"));
    }

    // The customer tab answers each WM_REFRESHCUSTS by listing the customer's orders on this tab, which
    // rewrites the form; the posted row must still be what the form showed when Save was pressed.
    void quickSavePostsWhatTheFormShowed_data() {
        QTest::addColumn<QString>("custId");
        QTest::addColumn<QString>("typedCustId");
        QTest::addColumn<QString>("callerTel");
        QTest::addColumn<int>("orderType");
        QTest::addColumn<int>("count");
        // The expected posted row is one pipe-joined string: date, type code, customer, phone,
        // address, contact, product, quantity, price, total and the remaining fields.
        QTest::addColumn<QString>("expected");
        // Stock of 纯净水 after posting, from 100: a customer order takes stock away (100 − 2 = 98,
        // 100 − 3 = 97), while the supplier row adds to it (100 + 40 = 140).
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("costType");
        QTest::newRow("known customer, a new phone")
            << "C01"
            << ""
            << "13900000001" << 0 << 2
            << "2026-12-11 17:45:12|1|C01|张三|13900000001|北京路1号|李四|纯净水|"
               "2|12.5|25|2|1|送到门口"
            << "98"
            << "I";
        QTest::newRow("new caller")
            << ""
            << "N01"
            << "13900000002" << 0 << 3
            << "2026-12-11 17:45:12|1|N01|王五|13900000002|南京路2号|王五|纯净水|3|12.5|37.5|2|1|"
               "送到门口"
            << "97"
            << "I";
        QTest::newRow("supplier")
            << "S01"
            << ""
            << "010-1" << 0 << 40
            << "2026-12-11 17:45:12|1|S01|清泉水厂|010-1|||纯净水|40|12.5|500|2|1|送到门口"
            << "140"
            << "O";
    }
    void quickSavePostsWhatTheFormShowed() {
        QFETCH(QString, custId);
        QFETCH(QString, typedCustId);
        QFETCH(QString, callerTel);
        QFETCH(int, orderType);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QFETCH(QString, stock);
        QFETCH(QString, costType);
        OrderTabFixture f;
        ScriptedMessagesGuard msgs;
        TOrderForm& t = *f.form;
        // The clock runs a day past CallTime, so a posted date equal to CallTime proves the call
        // time is used.
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
        t.FillFromCall(CallTime, callerTel, custId);
        QCOMPARE(t.EdtCustTel->text(), callerTel);
        QVERIFY(t.BBtnSave->isEnabled());
        // The customer code can be edited only when the call brought no customer ID.
        QCOMPARE(t.EdtCustCode->isEnabled(), custId.isEmpty());
        // Only the new-caller row types in the customer's code, name, contact and address by hand.
        if (!typedCustId.isEmpty()) {
            t.EdtCustCode->setText(typedCustId);
            t.EdtCustName->setText("王五");
            t.EdtContactName->setText("王五");
            t.EdtCustAddress->setText("南京路2号");
        }
        t.cmbOrderType->setCurrentIndex(orderType);
        t.cmbProductName->setCurrentIndex(0);
        t.ceOnePrice->setValue(12.5);
        t.ceCount->setValue(count);
        t.EdtMemo->setText("送到门口");

        click(t.BBtnSave);
        // Any message shown means the save was refused or failed; its texts are printed on
        // failure.
        QVERIFY2(msgs->shown.empty(), qPrintable(msgs->texts().join('\n')));
        // The fixture holds three orders, so the saved order gets OrderID 4.
        QCOMPARE(f.db.count("Orders"), 4);
        QCOMPARE(f.orderRow("OrderID = 4"), expected);
        // The ID to look for is the one the call brought, or the one typed in for a new caller.
        const QString id = custId.isEmpty() ? typedCustId : custId;
        QCOMPARE(f.db.scalar("Select CostDate from CostInfo"), QString("2026-12-11 17:45:12"));
        QCOMPARE(f.db.scalar("Select CostType from CostInfo"), costType);
        QCOMPARE(f.stock("1", "纯净水"), stock);
        // The call tab is told the caller's phone and the call time, joined by ';'.
        QCOMPARE(f.callTab.ordered, QStringList{callerTel + ";2026-12-11 17:45:12"});
        QVERIFY(f.custTab.refreshed.contains(id));
        if (!typedCustId.isEmpty())
            QCOMPARE(f.customer("ContactTel", id), callerTel);
        // The tab lists the customer's orders and cannot save again until the next call.
        QCOMPARE(t.GridDataSet.text(0, "CustID"), id);
        QVERIFY(!t.BBtnSave->isEnabled());
        QVERIFY(t.EdtCustCode->isEnabled());
        QCOMPARE(f.window.status.left(5), QString("订单窗体："));
        // The wait cursor set during saving must be removed again.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void checksRefuseAndKeepTheEntry() {
        OrderTabFixture f;
        ScriptedMessagesGuard msgs;
        TOrderForm& t = *f.form;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // A call from an unknown number with no customer ID leaves the customer code open to
        // typing.
        t.FillFromCall(CallTime, "13900000009", "");
        // Text that matches no list entry counts as having no order type.
        t.cmbOrderType->setCurrentText("不存在");
        click(t.BBtnSave);
        t.cmbOrderType->setCurrentIndex(0);
        click(t.BBtnSave);
        t.EdtCustCode->setText("N09");
        // An empty customer type is refused, and focus moves to that combo.
        t.cmbCustType->setCurrentText("");
        click(t.BBtnSave);
        QVERIFY(focused(t.cmbCustType));
        t.cmbCustType->setCurrentIndex(0);
        // A product name of only a space counts as empty.
        t.cmbProductName->setCurrentText(" ");
        click(t.BBtnSave);
        t.cmbProductName->setCurrentIndex(0);
        // Index 6 is the type shown as “其他”, which the save refuses because it is not booked.
        t.cmbOrderType->setCurrentIndex(6);
        t.cmbProductName->setCurrentText("其他");
        click(t.BBtnSave);
        // Each refusal shows exactly one message, in the order of the checks above.
        QCOMPARE(msgs->texts(), QStringList({"请输入订单类型!", "请输入客户编号!", "请选择客户类型!",
                                             "请输入产品名称!", "订单类型“其他”不记帐,不能保存!"}));
        // After five refusals nothing is written: still three orders and two customers, and the
        // call tab is not told.
        QCOMPARE(f.db.count("Orders"), 3);
        QCOMPARE(f.db.count("CustInfo"), 2);
        QVERIFY(f.callTab.ordered.isEmpty());
        QVERIFY(t.BBtnSave->isEnabled());
        QCOMPARE(t.EdtCustTel->text(), QString("13900000009"));
    }

    void failedPostingSaysWhyAndKeepsTheForm() {
        OrderTabFixture f;
        ScriptedMessagesGuard msgs;
        TOrderForm& t = *f.form;
        // The fixture makes the INSERT into CostInfo fail, so the posting breaks after the order
        // row.
        f.failOn("INSERT", "CostInfo");
        // A new phone: the customer tab is refreshed before the posting and rewrites the form.
        t.FillFromCall(CallTime, "13900000005", "C01");
        t.ceCount->setValue(7);
        t.EdtMemo->setText("失败");
        click(t.BBtnSave);
        QCOMPARE(msgs->shown.size(), size_t(1));
        QVERIFY2(msgs->shown[0].text.startsWith("订单没有保存：") && msgs->shown[0].text.contains("boom"),
                 qPrintable(msgs->shown[0].text));
        // The order count stays at 3, so the order row written before the failure is rolled back
        // with it.
        QCOMPARE(f.db.count("Orders"), 3);
        QVERIFY(f.callTab.ordered.isEmpty());
        QVERIFY(t.BBtnSave->isEnabled());
        // The form keeps what was entered, including the call's phone and date, so Save can be
        // tried again.
        QCOMPARE(t.EdtCustTel->text(), QString("13900000005"));
        QCOMPARE(t.cmbOrderType->currentText(), QString("饮用水"));
        QCOMPARE(t.ceCount->value(), 7);
        QCOMPARE(t.EdtMemo->text(), QString("失败"));
        QCOMPARE(t.DTOrderDate->dateTime(), CallTime);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void enterFollowsTheEntryOrder() {
        OrderTabFixture f;
        TOrderForm& t = *f.form;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The key goes to the combo's line edit because that is where a focused editable combo
        // holds focus. The lambda reports where focus lands.
        const auto enterMoves = [](QWidget* from, QWidget* to) {
            from->setFocus();
            QWidget* target = from;
            if (auto* combo = qobject_cast<QComboBox*>(from))
                target = combo->lineEdit();
            QTest::keyClick(target, Qt::Key_Return);
            return focused(to);
        };
        QVERIFY(enterMoves(t.EdtContactName, t.cmbCustType));
        QVERIFY(enterMoves(t.cmbCustType, t.cmbProductName));
        QVERIFY(enterMoves(t.ceTotalPrice, t.EdtMemo));
        QVERIFY(enterMoves(t.EdtMemo, t.EdtCustAddress));
        // Enter from the address moves to the search button, not back into the field chain.
        QVERIFY(enterMoves(t.EdtCustAddress, t.BBtnSrcOrder));
        // From a known caller the customer fields are locked: Enter passes over them.
        t.FillFromCall(CallTime, "13800138000", "C01");
        // Once a known caller locks the customer fields, Enter from the remark moves on to Save.
        QVERIFY(enterMoves(t.EdtMemo, t.BBtnSave));
        QVERIFY(enterMoves(t.cmbOrderType, t.cmbCustType));
    }

    void storedOrdersOpenTheirWindows() {
        OrderTabFixture f;
        ScriptedMessagesGuard msgs;
        TOrderForm& t = *f.form;
        App().CanModifyOrder = true;
        clearSearchFields(t);
        t.DTOrderDate->setDate(QDate(2026, 1, 1));
        click(t.BBtnSrcOrder);
        t.SelectRow(1);
        // Default openers: the purchase opener answers with the not-installed message instead of
        // opening a window.
        OrderTabLinks() = OrderTabOpeners();
        t.PiModify->trigger();
        QCOMPARE(msgs->texts(), QStringList{"进货窗口还没有安装，不能打开。"});

        QStringList opened;
        // Replacement openers record the stored ID and the edit flag instead of opening windows.
        OrderTabLinks().openOrder = [&](QWidget*, qlonglong id, bool canModify) {
            opened << QString("order %1 %2").arg(id).arg(canModify);
        };
        OrderTabLinks().openPurchase = [&](QWidget*, qlonglong id, bool canModify) {
            opened << QString("purchase %1 %2").arg(id).arg(canModify);
        };
        t.PiModify->trigger();
        t.SelectRow(0);
        emit t.DBGridEh1->doubleClicked(t.gridModel()->index(0, 0));
        // Row 1 is purchase 3 and row 0 is order 2. The edit flag comes from App().CanModifyOrder,
        // and the double click takes the same path as the menu item.
        QCOMPARE(opened, QStringList({"purchase 3 1", "order 2 1"}));

        OrderTabLinks().newOrder = [&](QWidget*, const QString& id) { opened << "new order " + id; };
        OrderTabLinks().newPurchase = [&](QWidget*, const QString& id) { opened << "new purchase " + id; };
        // PiNew uses the customer selected on the customer tab: C01 opens a new order, S01 a new
        // purchase.
        t.PiNew->trigger();
        f.custTab.SelectRow(f.custTab.GridDataSet.locate("CustID", "S01"));
        t.PiNew->trigger();
        QCOMPARE(opened.mid(2), QStringList({"new order C01", "new purchase S01"}));
    }

    void storedOrdersOpenTheRealDetailWindows() {
        OrderTabFixture f;
        ScriptedMessagesGuard msgs;
        TOrderForm& t = *f.form;
        App().CanModifyOrder = true;
        clearSearchFields(t);
        t.DTOrderDate->setDate(QDate(2026, 1, 1));
        click(t.BBtnSrcOrder);
        QStringList opened;
        // The zero-time timer is queued before the trigger, because the trigger blocks in the
        // dialog's own event loop. The timer fires inside that loop, records the dialog's class
        // and title, and closes it.
        const auto closeWhenOpen = [&] {
            QTimer::singleShot(0, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                QVERIFY(modal);
                opened << modal->metaObject()->className() + QString(" ") + modal->windowTitle();
                modal->close();
            });
        };
        closeWhenOpen();
        t.SelectRow(1);
        t.PiModify->trigger();
        closeWhenOpen();
        t.SelectRow(0);
        t.PiModify->trigger();
        QCOMPARE(opened, QStringList({"TBuyDetailForm 进货明细", "TOrderDetailForm 订单明细"}));
    }

    void orderFromCallFillsTheTabAndBringsItToTheFront() {
        // Starts from a bare database and a reset AppState, then goes through the main form rather
        // than the fixture.
        TestDatabase db;
        App() = AppState();
        TMainForm main;
        main.OrderFromCall(CallTime, "13800138000", "");
        TOrderForm& t = *Tabs().OrderForm;
        // The call brings the order page to the front.
        QCOMPARE(main.PageControl1->currentWidget(), main.tsOrder);
        QCOMPARE(t.DTOrderDate->dateTime(), CallTime);
        QCOMPARE(t.EdtCustTel->text(), QString("13800138000"));
        QVERIFY(t.EdtCustTel->isEnabled());
        QVERIFY(t.BBtnSave->isEnabled());
        QCOMPARE(t.cmbOrderType->currentText(), QString("饮用水"));
    }

private:
    // Openers saved by initTestCase and restored after each test.
    OrderTabOpeners defaultOpeners_;
};

QTEST_MAIN(TestOrderForm)
#include "tst_orderform.moc"
