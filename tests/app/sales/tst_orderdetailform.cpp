/*
 * Drives TOrderDetailForm through its widgets the way a user would, then checks the rows and
 * messages that result. PrepareNew or PrepareMod sets the form up. Typing, choosing list entries
 * and clicking save then run its field calculations, checks and posting. DetailFixture.attach lets
 * a test see the refresh messages sent to the customer and order tabs. ScriptedMessagesGuard
 * collects every message box text, so an empty list means the save went through without a message.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "customers/tcustdetailform.h"
#include "detailfixture.h"
#include "formcontrols.h"
#include "sales/detail/orderlinks.h"
#include "sales/posting/orderposting.h"
#include "sales/torderdetailform.h"
#include "scriptedmessages.h"
#include "typing.h"

namespace {

// Looks the control up by object name as a line edit, a combo box or a money spin box in turn, and
// falls back to an integer spin box. Money values are formatted through Money so they read as in
// the stored rows, for example "33" or "1.5".
QString Text(TOrderDetailBase& form, const char* name) {
    if (auto* edit = form.findChild<QLineEdit*>(name))
        return edit->text();
    if (auto* combo = form.findChild<QComboBox*>(name))
        return combo->currentText();
    if (auto* money = form.findChild<QDoubleSpinBox*>(name))
        return Money::fromDouble(money->value()).toString();
    return QString::number(control<QSpinBox>(form, name)->value());
}

// Returns every entry of a combo box in list order, to check which products or settle modes are
// offered.
QStringList Items(TOrderDetailBase& form, const char* list) {
    auto* combo = control<QComboBox>(form, list);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// A water order as the fixture posts it, but owing nothing and earning more commission than C01's
// rate gives: loading must not recompute either.
OrderEntry StoredWaterOrder() {
    OrderEntry e = PostingFixture::waterOrder();
    e.OweBuckets = 0;
    e.ShipSalary = Money::fromUnits(40000);
    return e;
}

}  // namespace

class TestOrderDetailForm : public QObject {
    Q_OBJECT
private slots:
    void newWaterOrderWithBuckets() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        TOrderDetailForm form;
        f.attach(form);
        // Given a customer number, PrepareNew fills the customer fields from CustInfo and takes
        // the date from the fixture clock, 09:30.
        form.PrepareNew("C01");
        form.show();
        QCOMPARE(form.windowTitle(), QString("订单明细"));
        QCOMPARE(form.Mode, QString("New"));
        QCOMPARE(form.DTOrderDate->dateTime(), QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
        QCOMPARE(Text(form, "EdtCustName"), QString("张三"));
        QCOMPARE(Text(form, "EdtCustTel"), QString("13800138000"));
        QCOMPARE(Text(form, "EdtCustAddress"), QString("北京路1号"));
        QCOMPARE(Text(form, "EdtContactName"), QString("李四"));
        QCOMPARE(Text(form, "cmbOrderType"), QString("饮用水"));
        QCOMPARE(Text(form, "cmbProductName"), QString("纯净水"));
        QCOMPARE(Text(form, "ceOnePrice"), QString("11"));  // agreed before the reference price 12.5
        QCOMPARE(Items(form, "cmbBackBucketType"), QStringList({"桶B", "纯净水"}));
        QCOMPARE(Text(form, "cmbBackBucketType"), QString("纯净水"));
        QCOMPARE(Text(form, "cmbSenderName"), QString("王五"));
        // Wash and commission are shown for water; newOrderOfEveryGroup checks that other groups
        // hide them.
        QVERIFY(form.cbIsWash->isVisible());
        QVERIFY(form.ceShip->isVisible());

        // Typed digit by digit, the commission is the rate times the final quantity.
        TypeText(form.ceCount, "12");
        // With "12" the commission is 6, so C01's rate is 0.5 a unit. Typing "3" leaves the
        // quantity at 3, which gives total 3 × 11 = 33 and commission 1.5.
        QCOMPARE(Text(form, "ceShip"), QString("6"));
        TypeText(form.ceCount, "3");
        QCOMPARE(Text(form, "ceTotalPrice"), QString("33"));
        // Owed buckets start at the quantity; two returned empties of the same product bring them
        // down to 1.
        QCOMPARE(Text(form, "ceUnPayBucketCount"), QString("3"));
        QCOMPARE(Text(form, "ceShip"), QString("1.5"));
        TypeText(form.ceBackBucketCount, "2");
        QCOMPARE(Text(form, "ceUnPayBucketCount"), QString("1"));
        QCOMPARE(Text(form, "ceShip"), QString("1.5"));
        form.cbIsWash->setChecked(true);
        TypeText(form.EdtMemo, "门口");
        click(form, "BBtnSave");

        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The checked wash box is stored as -1, owed buckets as 1, and SettleDate equals the order
        // date because the order is paid.
        QCOMPARE(
            f.orderRow(),
            QString("OrderDate=2026-12-12 09:30:00 OrderType=1 CustID=C01 CustName=张三 CustTel=13800138000 "
                    "CustAddr=北京路1号 ContactName=李四 ProductName=纯净水 Quantity=3 OnePrice=11 "
                    "TotalPrice=33 BackBucketType=纯净水 ReturnBuckets=2 OweBuckets=1 SettleStatus=1 "
                    "SettleMode=1 DeliverName=王五 IsWashMachine=-1 ShipSalary=1.5 Memo=门口 RentBuckets=0 "
                    "RentAmount=0 SettleDate=2026-12-12 09:30:00"));
        QCOMPARE(f.customer("OweBucketCount"), QString("1"));
        // Type '1' stock falls by the 3 delivered, while the returned empties show under type '2'.
        QCOMPARE(f.stock("1", "纯净水"), QString("97"));
        QCOMPARE(f.stock("2", "纯净水"), QString("12"));
        QCOMPARE(f.db.row("Select CostType, CostAmt, RealAmt from CostInfo"), QString("I/33/33"));
        // A successful save sends one refresh carrying the customer number to each attached tab.
        const QList<QPair<int, QString>> refreshed{{WM_REFRESHCUSTS, "C01"}};
        QCOMPARE(f.custTab.received, refreshed);
        const QList<QPair<int, QString>> listed{{WM_REFRESHORDERS, "C01"}};
        QCOMPARE(f.orderTab.received, listed);
    }

    void newOrderOfEveryGroup_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>(
            "check");  // a query whose first row must read `expected`, cells joined by '/'
        QTest::addColumn<QString>("expected");
        // Four tickets are credited to C01 and taken from stock, which reads 46.
        QTest::newRow("tickets credit the customer")
            << "水票"
            << "现金"
            << "已付款"
            << "Select TicketCount, (Select QuantityInStore from ProductInfo where ProductType = '3') AS S "
               "from CustInfo where CustID = 'C01'"
            << "4/46";
        // Four dispensers taken give a deposit of 4 × 100 = 400 and stock 16.
        QTest::newRow("deposit goods taken") << "饮水机"
                                             << "收押金"
                                             << "已付款"
                                             << "Select Quantity, Amount, (Select QuantityInStore from "
                                                "ProductInfo where ProductType = '4') AS S "
                                                "from CustMortInfo"
                                             << "4/400/16";
        // Unpaid plain goods add 4 × 2.5 = 10 to UnPayAmt.
        QTest::newRow("plain goods unpaid")
            << "日用商品"
            << "月结"
            << "未付款"
            << "Select UnPayAmt, (Select QuantityInStore from ProductInfo where ProductType = '6') AS S from "
               "CustInfo where CustID = 'C01'"
            << "10/26";
    }
    void newOrderOfEveryGroup() {
        QFETCH(QString, type);
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        TOrderDetailForm form;
        f.attach(form);
        form.PrepareNew(QString());
        form.show();
        // The customer is typed after PrepareNew with no customer, so the form must look it up
        // from the edit.
        TypeText(form.EdtCustID, "C01");
        Choose(form, "cmbOrderType", type);
        // For these groups the wash box, the commission and the returned-bucket type are hidden.
        QVERIFY(!form.cbIsWash->isVisible());
        QVERIFY(!form.ceShip->isVisible());
        QVERIFY(!form.cmbBackBucketType->isVisible());
        Choose(form, "cmbSettleMode", mode);
        Choose(form, "cmbSettleStatus", status);
        TypeText(form.ceCount, "4");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(f.db.count("Orders"), 1);
        QCOMPARE(f.db.row(check), expected);
    }

    void unchangedSaveOfAStoredOrderChangesNothing_data() {
        QTest::addColumn<OrderEntry>("entry");
        QTest::newRow("water with buckets") << StoredWaterOrder();
        QTest::newRow("tickets") << PostingFixture::ticketOrder();
        QTest::newRow("deposit goods") << PostingFixture::dispenserOrder();
        QTest::newRow("plain goods, unpaid") << [] {
            OrderEntry e = PostingFixture::cupOrder();
            e.SettleStatus = "2";
            return e;
        }();
    }
    void unchangedSaveOfAStoredOrderChangesNothing() {
        QFETCH(OrderEntry, entry);
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        // A rate of 0.2 differs from the stored commission, so recomputing the commission on load
        // would change the row and break the snapshot comparison.
        f.db.dm().ExecSql("Update CustInfo Set ShipPrice = 0.2 where CustID = 'C01'");
        QVERIFY(PostNewOrder(entry));
        const QString before = f.snapshot();

        TOrderDetailForm form;
        f.attach(form);
        // The second argument grants the right to change; withoutTheRightAStoredOrderIsOnlyShown
        // passes false and gets a read-only form.
        form.PrepareMod(1, true);
        form.show();
        QCOMPARE(form.Mode, QString("Mod"));
        QCOMPARE(Text(form, "ceCount"), QString::number(entry.Quantity));
        QCOMPARE(Text(form, "ceShip"), QString::number(entry.ShipSalary.toDouble()));
        QCOMPARE(Text(form, "ceUnPayBucketCount"), QString::number(entry.OweBuckets));
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Saving an unchanged order must leave every table as it was, because a change posts only
        // differences.
        QCOMPARE(f.snapshot(), before);
    }

    void changingAStoredOrderMovesTheDifference() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        QVERIFY(PostNewOrder(StoredWaterOrder()));
        TOrderDetailForm form;
        f.attach(form);
        form.PrepareMod(1, true);
        form.show();
        // In Mod mode the customer, order-type and product controls are disabled, so a change
        // cannot move the order to another customer or product.
        for (QWidget* locked :
             {static_cast<QWidget*>(form.EdtCustID), static_cast<QWidget*>(form.sbCustRef),
              static_cast<QWidget*>(form.EdtCustName), static_cast<QWidget*>(form.EdtCustTel),
              static_cast<QWidget*>(form.EdtCustAddress), static_cast<QWidget*>(form.EdtContactName),
              static_cast<QWidget*>(form.cmbOrderType), static_cast<QWidget*>(form.cmbProductName)})
            QVERIFY(!locked->isEnabled());
        TypeText(form.ceCount, "5");
        // 5 × 12.5 = 62.5. Owed buckets and commission are recomputed from the new quantity, the
        // commission being 5 × 0.5 = 2.5.
        QCOMPARE(Text(form, "ceTotalPrice"), QString("62.5"));
        QCOMPARE(Text(form, "ceUnPayBucketCount"), QString("3"));
        QCOMPARE(Text(form, "ceShip"), QString("2.5"));
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(f.db.row("Select Quantity, TotalPrice, OweBuckets, ShipSalary from Orders"),
                 QString("5/62.5/3/2.5"));
        QCOMPARE(f.customer("OweBucketCount"), QString("3"));
        // Stock of type '1' now reflects 5 delivered instead of the stored quantity.
        QCOMPARE(f.stock("1", "纯净水"), QString("95"));
    }

    void withoutTheRightAStoredOrderIsOnlyShown() {
        DetailFixture f;
        QVERIFY(PostNewOrder(StoredWaterOrder()));
        TOrderDetailForm form;
        // The form is not attached because nothing is saved.
        form.PrepareMod(1, false);
        // Every child of Panel1 must be disabled; the failing child's object name is printed.
        for (QWidget* child : form.Panel1->findChildren<QWidget*>())
            QVERIFY2(!child->isEnabled(), qPrintable(child->objectName()));
        QVERIFY(!form.BBtnSave->isEnabled());
        QVERIFY(form.BBtnCancel->isEnabled());
        // Cancel and the customer-record button stay usable, so the order can still be looked at
        // and left.
        QVERIFY(form.BBtnCustInfo->isEnabled());
        QCOMPARE(Text(form, "EdtCustID"), QString("C01"));
    }

    void checksBeforeSaving_data() {
        QTest::addColumn<QString>("custId");
        QTest::addColumn<int>("orderType");  // -1 blank
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("order type blank") << "C01" << -1 << "纯净水"
                                          << "请输入订单类型!"
                                          << "cmbOrderType";
        QTest::newRow("customer blank") << " " << 0 << "纯净水"
                                        << "请输入客户编号!"
                                        << "EdtCustID";
        QTest::newRow("product blank") << "C01" << 4 << ""
                                       << "请输入产品名称!"
                                       << "cmbProductName";
        // An unknown customer NEW1 with the seventh order type is refused, because that type is
        // not booked.
        QTest::newRow("7th order type") << "NEW1" << 6 << "杂物"
                                        << "订单类型“其他”不记帐,不能保存!"
                                        << "cmbOrderType";
    }
    void checksBeforeSaving() {
        QFETCH(QString, custId);
        QFETCH(int, orderType);
        QFETCH(QString, product);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        const QString before = f.snapshot();
        TOrderDetailForm form;
        form.PrepareNew(QString());
        form.show();
        // The window is made active so that focusWidget reports where the failed check put the
        // focus.
        QApplication::setActiveWindow(&form);
        TypeText(form.EdtCustID, custId);
        form.cmbOrderType->setCurrentIndex(orderType);
        TypeText(form.cmbProductName, product);
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList{message});
        // The check puts the focus on the field at fault; the window stays open and the snapshot
        // shows nothing was written.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QVERIFY(form.isVisible());
        QCOMPARE(f.snapshot(), before);
    }

    void settleModesFollowTheOrderType() {
        DetailFixture f;
        TOrderDetailForm form;
        form.PrepareNew(QString());
        // Water offers five modes by default, and empty buckets offer seven.
        QCOMPARE(Items(form, "cmbSettleMode"), QStringList({"现金", "水票", "支票", "月结", "免费"}));
        Choose(form, "cmbOrderType", "空桶");
        QCOMPARE(form.cmbSettleMode->count(), 7);
        Choose(form, "cmbOrderType", "饮水机");
        // A deposit mode is picked that the ticket type does not offer.
        Choose(form, "cmbSettleMode", "退押金");
        // A deposit mode is not offered for tickets: the first mode takes its place.
        Choose(form, "cmbOrderType", "水票");
        QCOMPARE(Items(form, "cmbSettleMode").size(), 5);
        QCOMPARE(Text(form, "cmbSettleMode"), QString("现金"));
        Choose(form, "cmbSettleMode", "月结");
        Choose(form, "cmbOrderType", "日用商品");
        // A mode the new type still offers is kept.
        QCOMPARE(Text(form, "cmbSettleMode"), QString("月结"));
        // A type without products keeps the name shown; its price stays.
        Choose(form, "cmbOrderType", "饮水机配件");
        QCOMPARE(Text(form, "cmbProductName"), QString("杯子"));
        QCOMPARE(Text(form, "ceOnePrice"), QString("2.5"));
    }

    void pricesAndOwedBuckets() {
        DetailFixture f;
        TOrderDetailForm form;
        form.PrepareNew(QString());
        form.show();
        TypeText(form.EdtCustID, "C01");
        Choose(form, "cmbOrderType", "空桶");
        // Products are listed by name, whatever order the engine keeps them in.
        QCOMPARE(Items(form, "cmbProductName"), QStringList({"桶B", "纯净水"}));
        QCOMPARE(Text(form, "cmbProductName"), QString("桶B"));
        QCOMPARE(Text(form, "ceOnePrice"), QString("0"));
        // The price list is kept under type '1': the same name there gives the agreed price.
        Choose(form, "cmbProductName", "纯净水");
        QCOMPARE(Text(form, "ceOnePrice"), QString("11"));
        Choose(form, "cmbOrderType", "饮水机");
        // Deposit goods take their price, 100, straight from the product.
        QCOMPARE(Text(form, "ceOnePrice"), QString("100"));

        Choose(form, "cmbOrderType", "饮用水");
        TypeText(form.ceCount, "5");
        TypeText(form.ceRentBucketCount, "1");
        TypeText(form.ceBackBucketCount, "2");
        // Owed buckets are 5 delivered - 1 rented - 2 returned = 2.
        QCOMPARE(Text(form, "ceUnPayBucketCount"), QString("2"));
        // Empties of another product do not count against the delivery.
        Choose(form, "cmbBackBucketType", "桶B");
        // With empties of 桶B only the rented bucket counts: 5 - 1 = 4.
        QCOMPARE(Text(form, "ceUnPayBucketCount"), QString("4"));
        click(form, "BBtnClearUnPay");
        // The clear button sets owed buckets to 0 whatever the quantities are.
        QCOMPARE(Text(form, "ceUnPayBucketCount"), QString("0"));

        // Without a customer the commission is nothing.
        TypeText(form.EdtCustID, "C0");
        // "C0" is not a customer, so the commission stays 0 even when the quantity changes.
        QCOMPARE(Text(form, "ceShip"), QString("0"));
        TypeText(form.ceCount, "6");
        QCOMPARE(Text(form, "ceShip"), QString("0"));
    }

    void aNewCustomerIsCreatedFromTheOrder() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        TOrderDetailForm form;
        f.attach(form);
        form.PrepareNew(" C02 ");  // not a customer yet: the number stays
        form.show();
        // The number is shown trimmed, as it will be stored.
        QCOMPARE(Text(form, "EdtCustID"), QString("C02"));
        TypeText(form.EdtCustName, "新客户");
        TypeText(form.EdtCustTel, "139");
        TypeText(form.EdtCustAddress, "南街");
        TypeText(form.EdtContactName, "小王");
        TypeText(form.ceCount, "1");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList());
        // The new customer is written from the typed fields, with an empty CustType.
        QCOMPARE(f.db.row("Select CustName, ContactTel, CustAddr, ContactName, CustType from CustInfo where "
                          "CustID = 'C02'"),
                 QString("新客户/139/南街/小王/"));
        // Creating the customer adds a second refresh to the customer tab, where the first test
        // with a known customer got one.
        QCOMPARE(f.custTab.received.size(), 2);
    }

    void aFailedPostingSaysWhyAndKeepsTheWindow() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        // The fixture's database is made to fail the CostInfo insert with an error that contains
        // "boom".
        f.failOn("INSERT", "CostInfo");
        TOrderDetailForm form;
        f.attach(form);
        form.PrepareNew("C01");
        form.show();
        TypeText(form.ceCount, "3");
        TypeText(form.EdtMemo, "留着");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts().size(), 1);
        // The message starts with fixed text and carries the database error.
        QVERIFY(msgs->texts().value(0).startsWith("保存失败,单据没有保存!"));
        QVERIFY(msgs->texts().value(0).contains("boom"));
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(Text(form, "ceCount"), QString("3"));
        QCOMPARE(Text(form, "EdtMemo"), QString("留着"));
        // The order insert comes before the ledger insert in the posting, yet Orders stays empty,
        // so the failed posting leaves no order behind and no refresh is sent.
        QCOMPARE(f.db.count("Orders"), 0);
        QVERIFY(f.orderTab.received.isEmpty());

        // Once the failure is cleared, saving the same form again posts one order and shows no new
        // message.
        f.db.failNoMore();
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts().size(), 1);
        QCOMPARE(f.db.count("Orders"), 1);
    }

    void customerNumbersFitTheColumn() {
        DetailFixture f;
        TOrderDetailForm form;
        form.PrepareNew(QString());
        form.show();
        TypeText(form.EdtCustID, "123456789012345678");
        // The customer number is cut to 14 characters.
        QCOMPARE(Text(form, "EdtCustID"), QString("12345678901234"));
    }

    void bigQuantitiesAndAmounts() {
        DetailFixture f;
        TOrderDetailForm form;
        form.PrepareNew(QString());
        form.show();
        TypeText(form.ceCount, "99999");
        TypeText(form.ceOnePrice, "99.5");
        QCOMPARE(Text(form, "ceCount"), QString("99999"));
        // 99999 × 99.5 = 9949900.5, so the quantity and total fields must reach these values.
        QCOMPARE(Text(form, "ceTotalPrice"), QString("9949900.5"));
        TypeText(form.ceRentBucketAmt, "9999999.99");
        // The rent amount keeps all its digits, so an exact comparison holds.
        QCOMPARE(form.ceRentBucketAmt->value(), 9999999.99);
    }

    void enterMovesOnAndTheFocusedFieldTurnsGreen() {
        DetailFixture f;
        TOrderDetailForm form;
        form.PrepareNew(QString());
        form.show();
        QApplication::setActiveWindow(&form);
        form.EdtCustID->setFocus();
        // Return on the customer number skips the customer detail fields and goes to the product
        // list.
        QTest::keyClick(form.EdtCustID, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.cmbProductName));
        form.EdtCustName->setFocus();
        // The field with the focus turns pure green and gets its colour back when the focus
        // leaves.
        QCOMPARE(form.EdtCustName->palette().color(QPalette::Base), QColor(0, 255, 0));
        QTest::keyClick(form.EdtCustName, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.EdtCustTel));
        QVERIFY(form.EdtCustName->palette().color(QPalette::Base) != QColor(0, 255, 0));
        // The customer number and the two lists that drive the look-ups keep their colour.
        form.EdtCustID->setFocus();
        QVERIFY(form.EdtCustID->palette().color(QPalette::Base) != QColor(0, 255, 0));
    }

    void pickerAndRecordButtonsUseTheirWindows() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        TOrderDetailForm form;
        form.PrepareNew(QString());
        form.show();
        // By default the picker is the customer query, for customers only.
        QString opened;
        // Clicking the picker opens a modal window and blocks. The zero-delay timer fires inside
        // that window's event loop, records its class and closes it.
        QTimer::singleShot(0, [&] {
            if (QWidget* query = QApplication::activeModalWidget()) {
                opened = query->metaObject()->className();
                query->close();
            }
        });
        form.sbCustRef->click();
        QCOMPARE(opened, QString("TCustSumForm"));
        // Closing the query without a choice leaves the number empty.
        QCOMPARE(Text(form, "EdtCustID"), QString());
        const OrderLinks defaults = OrderWindowLinks();
        // Assigning to OrderWindowLinks() changes the links the form uses; an empty OrderLinks has
        // no picker, which produces the message.
        OrderWindowLinks() = OrderLinks();
        form.sbCustRef->click();
        QCOMPARE(msgs->texts(), QStringList({"客户查询窗口尚未安装!"}));

        QString pickMode;
        OrderWindowLinks().pickCustomer = [&](QWidget*, const QString& mode) {
            pickMode = mode;
            return QString("C01");
        };
        form.sbCustRef->click();
        // The links are restored before the checks, because a failing QCOMPARE returns from the
        // test and would otherwise leave the replaced links for later tests.
        OrderWindowLinks() = defaults;
        // The picker is asked for mode "1", and the number it returns is looked up to fill the
        // customer fields.
        QCOMPARE(pickMode, QString("1"));
        QCOMPARE(Text(form, "EdtCustID"), QString("C01"));
        QCOMPARE(Text(form, "EdtCustName"), QString("张三"));

        // The customer record opens for viewing only.
        QString shown;
        // The same timer technique catches the customer record, which opens for C01 in mode "Src".
        QTimer::singleShot(0, [&] {
            if (auto* record = qobject_cast<TCustDetailForm*>(QApplication::activeModalWidget())) {
                shown = record->EdtCustID->text() + '/' + record->Mode();
                record->close();
            }
        });
        click(form, "BBtnCustInfo");
        QCOMPARE(shown, QString("C01/Src"));
    }
};

QTEST_MAIN(TestOrderDetailForm)
#include "tst_orderdetailform.moc"
