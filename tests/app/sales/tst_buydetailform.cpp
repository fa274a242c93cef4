/*
 * Tests the purchase detail window TBuyDetailForm in DetailFixture's shop. The cases are a new
 * purchase from S01, a newly typed supplier, and filling the supplier and its price on leaving the
 * number field. They also cover a stored purchase saved unchanged and changed, the refused seventh
 * order type, and the main window menus that open purchase or delivery windows by the selected
 * customer's type. Attached forms send their messages to the fixture's recording tabs.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "customers/tcustform.h"
#include "detailfixture.h"
#include "formcontrols.h"
#include "mainform/tabwindows.h"
#include "mainform/tmainform.h"
#include "sales/posting/orderposting.h"
#include "sales/tbuydetailform.h"
#include "sales/torderdetailform.h"
#include "scriptedmessages.h"
#include "typing.h"

namespace {

// The water order moved to the supplier, with no owed buckets and no delivery pay.
OrderEntry StoredPurchase() {
    OrderEntry e = PostingFixture::forSupplier(PostingFixture::waterOrder());
    e.OweBuckets = 0;
    e.ShipSalary = Money();
    return e;
}

}  // namespace

class TestBuyDetailForm : public QObject {
    Q_OBJECT
private slots:

    void newWaterPurchase() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        TBuyDetailForm form;
        f.attach(form);
        // PrepareNew with a supplier id fills the supplier fields and the product's purchase price
        // before the form is shown.
        form.PrepareNew("S01");
        form.show();
        QCOMPARE(form.windowTitle(), QString("进货明细"));
        QCOMPARE(control<QLabel>(form, "LblCustID")->text(), QString("供应商编号："));
        QCOMPARE(control<QLabel>(form, "LblCustName")->text(), QString("供应商名称："));
        QCOMPARE(control<QLabel>(form, "LblCustTel")->text(), QString("供应商电话："));
        QCOMPARE(control<QLabel>(form, "LblCustAddress")->text(), QString("供应商地址："));
        QVERIFY(!form.ceShip->isVisible());
        QVERIFY(!form.LblShip->isVisible());
        QVERIFY(!form.cbIsWash->isVisible());
        QVERIFY(form.cmbBackBucketType->isVisible());
        QCOMPARE(form.EdtCustName->text(), QString("清泉水厂"));
        QCOMPARE(form.cmbProductName->currentText(), QString("纯净水"));
        QCOMPARE(form.ceOnePrice->value(), 8.0);  // the purchase price

        TypeText(form.ceCount, "100");
        TypeText(form.ceBackBucketCount, "80");
        // The totals follow the typing: 100 × 8 = 800, and 100 bought less 80 empties returned
        // leaves 20 owed.
        QCOMPARE(form.ceTotalPrice->value(), 800.0);
        QCOMPARE(form.ceUnPayBucketCount->value(), 20);
        QCOMPARE(form.ceShip->value(), 0.0);
        click(form, "BBtnSave");

        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Water stock rises 100 + 100 = 200, and empty-bucket stock falls 10 − 80 = −70 for the 80
        // returned.
        QCOMPARE(f.stock("1", "纯净水"), QString("200"));
        QCOMPARE(f.stock("2", "纯净水"), QString("-70"));
        QCOMPARE(f.customer("OweBucketCount", "S01"), QString("20"));
        // The purchase is stored without washing or delivery pay, and its ledger row has type 'O'.
        QCOMPARE(f.db.row("Select IsWashMachine, ShipSalary, TotalPrice from Orders"), QString("0/0/800"));
        QCOMPARE(f.db.scalar("Select CostType from CostInfo"), QString("O"));
        // One message reaches the customer tab, and the order tab is sent the supplier's id.
        QCOMPARE(f.custTab.received.size(), 1);
        QCOMPARE(f.orderTab.received.value(0).second, QString("S01"));
    }

    void aNewSupplierIsStoredAsSupplier() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        TBuyDetailForm form;
        f.attach(form);
        form.PrepareNew(QString());
        form.show();
        TypeText(form.EdtCustID, "S02");
        TypeText(form.EdtCustName, "山泉厂");
        TypeText(form.EdtCustTel, "020-2");
        TypeText(form.ceCount, "10");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList());
        // The typed supplier is stored with CustType '11', the type S01 has in the posting
        // fixture.
        QCOMPARE(f.customer("CustType", "S02"), QString("11"));
        QCOMPARE(f.customer("ContactTel", "S02"), QString("020-2"));
        QCOMPARE(f.stock("1", "纯净水"), QString("110"));
        // Two messages reach the customer tab here, against one for a known supplier.
        QCOMPARE(f.custTab.received.size(), 2);
    }

    void leavingTheSupplierNumberFillsTheSupplierAndHisPrice() {
        DetailFixture f;
        // The agreed price of 7 for S01 replaces the product's purchase price of 8 once the
        // supplier is known.
        f.db.dm().ExecSql("Insert into CustProductInfo Values('S01','1','纯净水',7,'')");
        TBuyDetailForm form;
        form.PrepareNew(QString());
        form.show();
        QApplication::setActiveWindow(&form);
        QCOMPARE(form.ceOnePrice->value(), 8.0);
        TypeText(form.EdtCustID, "S01");
        // Moving focus off the number field fills the supplier; the window was made active above
        // so the focus change takes effect.
        form.EdtCustName->setFocus(Qt::TabFocusReason);
        QCOMPARE(form.EdtCustName->text(), QString("清泉水厂"));
        QCOMPARE(form.EdtCustTel->text(), QString("010-1"));
        QCOMPARE(form.ceOnePrice->value(), 7.0);
        QCOMPARE(form.ceShip->value(), 0.0);
        // Enter does not move on in the purchase window.
        form.EdtCustID->setFocus();
        QTest::keyClick(form.EdtCustID, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.EdtCustID));
    }

    void storedPurchaseUnchangedAndChanged() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        // The stored purchase gets OrderID 1, which PrepareMod opens below.
        QVERIFY(PostNewPurchase(StoredPurchase()));
        const QString before = f.snapshot();
        {
            TBuyDetailForm form;
            f.attach(form);
            form.PrepareMod(1, true);
            form.show();
            // The stored purchase owes no buckets, so the owed count opens at 0.
            QCOMPARE(form.ceUnPayBucketCount->value(), 0);
            click(form, "BBtnSave");
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        // Saving without changes leaves all five posted tables exactly as they were.
        QCOMPARE(f.snapshot(), before);

        TBuyDetailForm form;
        form.PrepareMod(1, true);
        form.show();
        TypeText(form.ceCount, "5");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(f.stock("1", "纯净水"), QString("105"));
        // Changing the count from 3 to 5 moves water stock from 103 to 105 and recomputes the owed
        // buckets as 5 − 2 returned = 3.
        QCOMPARE(f.db.row("Select Quantity, OweBuckets from Orders"), QString("5/3"));
    }

    void seventhTypeIsRefused() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        TBuyDetailForm form;
        form.PrepareNew("S01");
        form.show();
        // Index 6 is the seventh order type; saving it is refused with a message and no order is
        // stored.
        form.cmbOrderType->setCurrentIndex(6);
        TypeText(form.cmbProductName, "杂物");
        click(form, "BBtnSave");
        QCOMPARE(msgs->texts(), QStringList{"订单类型“其他”不记帐,不能保存!"});
        QCOMPARE(f.db.count("Orders"), 0);
    }

    void menusOpenTheWindowsForTheCustomerTabsKind() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        TMainForm main;
        // The customer tab lists C01 and S01 and has the first selected.
        TCustForm& tab = *Tabs().CustForm;
        const auto select = [&tab](const char* custId) {
            tab.SelectRow(tab.GridDataSet.locate("CustID", custId));
        };
        select("S01");
        // Each menu checks the selected customer's type: delivery is refused for the supplier and
        // purchase for the customer.
        emit main.MiSendWater->triggered(false);
        select("C01");
        emit main.MiBuy->triggered(false);
        QCOMPARE(msgs->texts(), QStringList({"客户类型为供应商,不能送水!", "客户类型非供应商,不能进货!"}));

        select("S01");
        QString opened;
        // The menu runs the window modally, so a zero-delay timer inspects it inside that modal
        // loop and rejects it to let the menu return.
        QTimer::singleShot(0, [&] {
            if (auto* form = qobject_cast<TOrderDetailBase*>(QApplication::activeModalWidget())) {
                opened = form->windowTitle() + '/' + form->EdtCustID->text();
                form->reject();
            }
        });
        emit main.MiBuy->triggered(false);
        QCOMPARE(opened, QString("进货明细/S01"));

        // With no customers left, the delivery menu opens the order detail window with an empty
        // customer number.
        f.db.dm().ExecSql("Delete from CustInfo");
        tab.ReloadCustomers();
        QTimer::singleShot(0, [&] {
            if (auto* form = qobject_cast<TOrderDetailBase*>(QApplication::activeModalWidget())) {
                opened = form->windowTitle() + '/' + form->EdtCustID->text();
                form->reject();
            }
        });
        emit main.MiSendWater->triggered(false);
        QCOMPARE(opened, QString("订单明细/"));
    }
};

QTEST_MAIN(TestBuyDetailForm)
#include "tst_buydetailform.moc"
