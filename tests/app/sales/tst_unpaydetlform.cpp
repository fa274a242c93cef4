/*
 * Tests TUnPayDetlForm, the window of a customer's unpaid orders, together with ShowUnpaidOrders
 * and the customer record that open it. It covers listing and summing, cash and ticket settlement,
 * the figures returned by Settlement(), and refusals. postMixedOrders posts a fixed set of orders
 * for C01. Orders are selected by real mouse clicks on the grid, so the form's own selection
 * handling runs. CustTabScope puts a spy in place as the customer tab to see which customers are
 * refreshed. ScriptedMessagesGuard scripts message boxes: answers are queued before a click and
 * the shown texts are checked after it.
 */
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "clock.h"
#include "customers/tcustdetailform.h"
#include "customers/tcustform.h"
#include "formcontrols.h"
#include "mainform/tabwindows.h"
#include "messages.h"
#include "postingfixture.h"
#include "sales/posting/orderposting.h"
#include "sales/tunpaydetlform.h"
#include "scriptedmessages.h"

namespace {

// The customer tab, noting the customers it is told to refresh.
class CustTabSpy : public TCustForm {
public:
    QStringList refreshed;
    // Records the customer id carried by each WM_REFRESHCUSTS, then hands every message to
    // TCustForm.
    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override {
        if (msg == WM_REFRESHCUSTS)
            refreshed << MessageText::read(lParam);
        return TCustForm::receiveMessage(msg, wParam, lParam);
    }
};

class CustTabScope {
public:
    // The destructor body runs before spy is destroyed, so Tabs() never holds a pointer to a dead
    // spy. The scope must outlive any settlement that sends refreshes.
    CustTabScope() { Tabs().CustForm = &spy; }
    ~CustTabScope() { Tabs().CustForm = nullptr; }
    CustTabSpy spy;
};

// C01 owes for: a cash water order (37.5), a no-charge water order (25, never owed), a ticket sale
// (25, two tickets credited), a water order to be paid with tickets (4 buckets, 50) and cups (10).
// A paid water order is not listed.
struct MixedOrders {
    // Each field is the OrderID of one posted order.
    qlonglong water, noCharge, tickets, ticketWater, cups;
};

// Takes the highest OrderID after posting as the new order's id. Any posting failure ends the run.
qlonglong post(PostingFixture& f, const OrderEntry& entry) {
    if (!PostNewOrder(entry))
        qFatal("posting failed");
    return f.db.scalar("Select Max(OrderID) from Orders").toLongLong();
}

// Orders posted through this stay unsettled: the settled helper then reads status 2 with no date,
// until a settlement turns the status to 1.
OrderEntry unpaid(OrderEntry entry, const QString& mode = "1") {
    entry.SettleStatus = "2";
    entry.SettleMode = mode;
    return entry;
}

MixedOrders postMixedOrders(PostingFixture& f) {
    // This first order is posted as paid and is not kept: it is the paid order the list must leave
    // out.
    post(f, PostingFixture::waterOrder());
    MixedOrders o;
    o.water = post(f, unpaid(PostingFixture::waterOrder()));
    o.noCharge = post(f, unpaid(PostingFixture::withQuantity(PostingFixture::waterOrder(), 2), "5"));
    o.tickets = post(f, unpaid(PostingFixture::ticketOrder()));
    o.ticketWater = post(f, unpaid(PostingFixture::withQuantity(PostingFixture::waterOrder(), 4), "2"));
    o.cups = post(f, unpaid(PostingFixture::cupOrder()));
    return o;
}

// Returns −1 when the order is not listed.
int rowOf(const TUnPayDetlForm& form, qlonglong orderId) {
    return form.GridDataSet.locate("OrderID", QString::number(orderId));
}

void clickOrder(TUnPayDetlForm& form, qlonglong orderId, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = form.DBGridEh1->model()->index(rowOf(form, orderId), 0);
    QTest::mouseClick(form.DBGridEh1->viewport(), Qt::LeftButton, modifiers,
                      form.DBGridEh1->visualRect(index).center());
}

// The first id is a plain click, which starts a new selection. Each later id is Ctrl-clicked to
// add it.
void selectOrders(TUnPayDetlForm& form, const QVector<qlonglong>& orderIds) {
    for (qlonglong id : orderIds)
        clickOrder(form, id, id == orderIds.first() ? Qt::NoModifier : Qt::ControlModifier);
}

double sumShown(TUnPayDetlForm& form) {
    return control<QDoubleSpinBox>(form, "ceSum")->value();
}

// Returns SettleStatus, SettleDate and RealAmt joined by '/', as in "2//0".
QString settled(PostingFixture& f, qlonglong orderId) {
    return f.db.row(
        "Select SettleStatus, SettleDate, CostInfo.RealAmt from Orders, CostInfo where "
        "Orders.CostID = CostInfo.CostID and OrderID = " +
        QString::number(orderId));
}

}  // namespace

class TestUnPayDetlForm : public QObject {
    Q_OBJECT
private slots:
    void listsTheUnpaidOrdersAndSumsTheSelection() {
        PostingFixture f;
        const MixedOrders o = postMixedOrders(f);
        ScriptedMessagesGuard msgs;
        // The padded id and name are trimmed into the line edits.
        TUnPayDetlForm form(" C01 ", " 张三 ");
        form.show();
        QCOMPARE(form.windowTitle(), QString("未付款明细"));
        QCOMPARE(control<QLineEdit>(form, "EdtCustID")->text(), QString("C01"));
        QCOMPARE(control<QLineEdit>(form, "EdtCustName")->text(), QString("张三"));
        QCOMPARE(form.GridDataSet.recordCount(), 5);
        // 37.5 + 25 + 25 + 50 + 10 = 147.5. Both figures count the no-charge order, unlike the
        // customer's UnPayAmt of 122.5.
        QCOMPARE(control<QDoubleSpinBox>(form, "ceUnPayAmt")->value(), 147.5);
        QCOMPARE(sumShown(form), 147.5);

        QStringList titles;
        auto* grid = form.DBGridEh1->model();
        for (int column = 0; column < grid->columnCount(); ++column)
            titles << grid->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"订单号", "订单日期", "订单类型", "品名", "数量", "单价", "金额",
                                      "付款状况", "费用编号"}));
        const int cups = rowOf(form, o.cups);
        QCOMPARE(grid->index(cups, 2).data().toString(), QString("日用商品"));
        QCOMPARE(grid->index(cups, 5).data().toString(), QString("￥2.50"));
        QCOMPARE(grid->index(cups, 7).data().toString(), QString("未付款"));

        selectOrders(form, {o.water, o.ticketWater});
        // 37.5 + 50 = 87.5.
        QCOMPARE(sumShown(form), 87.5);
        QVERIFY(control<QPushButton>(form, "BBtnTicket")->isEnabled());
        clickOrder(form, o.tickets, Qt::ControlModifier);
        // Adding the ticket sale gives 87.5 + 25 = 112.5, and the ticket button turns off while
        // that order is selected.
        QCOMPARE(sumShown(form), 112.5);
        QVERIFY(!control<QPushButton>(form, "BBtnTicket")->isEnabled());
        // A plain click starts a new selection.
        clickOrder(form, o.noCharge);
        // Only the no-charge order of 25 stays selected.
        QCOMPARE(sumShown(form), 25.0);
        QVERIFY(control<QPushButton>(form, "BBtnTicket")->isEnabled());
        QCOMPARE(msgs->texts(), QStringList());
    }

    void nothingSelectedOrNoAnswerChangesNothing() {
        PostingFixture f;
        const MixedOrders o = postMixedOrders(f);
        const QString before = f.snapshot();
        ScriptedMessagesGuard msgs;
        TUnPayDetlForm form("C01", "张三");
        form.show();
        QVERIFY(!form.DBGridEh1->selectionModel()->hasSelection());
        // With nothing selected, the cash button asks nothing and changes nothing.
        click(form, "BBtnCash");
        QCOMPARE(msgs->texts(), QStringList());

        selectOrders(form, {o.water});
        // Declining the confirmation leaves the database, the window and Settlement() as they
        // were.
        msgs->answers = {false};
        click(form, "BBtnCash");
        QCOMPARE(msgs->texts(), QStringList{"现在现金付款吗？付款总额：￥37.5"});
        QCOMPARE(f.snapshot(), before);
        QVERIFY(form.isVisible());
        QVERIFY(!form.Settlement().settled);
    }

    void customerWithoutUnpaidOrders() {
        PostingFixture f;
        post(f, PostingFixture::waterOrder());
        ScriptedMessagesGuard msgs;
        TUnPayDetlForm form("C01", "张三");
        QCOMPARE(form.GridDataSet.recordCount(), 0);
        QCOMPARE(control<QDoubleSpinBox>(form, "ceUnPayAmt")->value(), 0.0);
        QCOMPARE(sumShown(form), 0.0);
        QCOMPARE(msgs->texts(), QStringList());
    }

    // Opened as the customer window opens it: the caller gets back what to lower its fields by.
    void cashSettlesTheSelectionAndReturnsTheDeltas() {
        PostingFixture f;
        const MixedOrders o = postMixedOrders(f);
        // 147.5 less the no-charge 25.
        QCOMPARE(f.customer("UnPayAmt"), QString("122.5"));
        CustTabScope tab;
        ScriptedMessagesGuard msgs;
        f.db.dm().setStatementLogging(true);
        // Settlement dates are taken from this clock, so they read 2026-12-13 10:00:00.
        SetClock(QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0)));
        bool wasModal = false;
        // ShowUnpaidOrders runs the form modally, so the timer acts inside its loop. The confirmed
        // cash click closes the form and lets the call return.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TUnPayDetlForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            wasModal = true;
            selectOrders(*form, {o.water, o.noCharge, o.tickets, o.cups});
            msgs->answers = {true};
            click(*form, "BBtnCash");
        });
        const UnpaidSettlement result = ShowUnpaidOrders(" C01", "张三");
        QVERIFY(wasModal);
        // The prompt's total of 97.5 counts the no-charge 25 as well.
        QCOMPARE(msgs->texts(), QStringList{"现在现金付款吗？付款总额：￥97.5"});
        QVERIFY(result.settled);
        // The no-charge order was never owed: 37.5 + 25 + 10.
        QCOMPARE(result.unpaidLowered, Money::fromUnits(725000));
        QCOMPARE(result.ticketsLowered, qlonglong(0));
        // 122.5 − 72.5 = 50, which is the unselected ticket-paid order. TicketCount stays at the 2
        // credited by the ticket sale.
        QCOMPARE(f.customer("UnPayAmt"), QString("50"));
        QCOMPARE(f.customer("TicketCount"), QString("2"));
        for (qlonglong id : {o.water, o.noCharge, o.tickets, o.cups})
            QCOMPARE(settled(f, id),
                     QString("1/2026-12-13 10:00:00/") +
                         f.db.scalar("Select TotalPrice from Orders where OrderID = " + QString::number(id)));
        // The unselected order keeps status 2, no date and a RealAmt of 0.
        QCOMPARE(settled(f, o.ticketWater), QString("2//0"));
        // The settle mode and the ledger type stay; the ticket stock does not move.
        QCOMPARE(f.db.row("Select SettleMode, CostType from Orders, CostInfo where "
                          "Orders.CostID = CostInfo.CostID and OrderID = " +
                          QString::number(o.noCharge)),
                 QString("5/N"));
        QCOMPARE(f.stock("3", "纯净水"), QString("48"));
        // There is one UnPayAmt update per owed order, in selection order (water, ticket sale,
        // cups), and none for the no-charge order.
        QCOMPARE(f.db.dm().statementLog().filter("Update CustInfo"),
                 QStringList({"Update CustInfo Set UnPayAmt = UnPayAmt - 37.5 Where CustID = 'C01'",
                              "Update CustInfo Set UnPayAmt = UnPayAmt - 25 Where CustID = 'C01'",
                              "Update CustInfo Set UnPayAmt = UnPayAmt - 10 Where CustID = 'C01'"}));
        // Three updates still bring a single refresh for C01.
        QCOMPARE(tab.spy.refreshed, QStringList{"C01"});
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The customer record opens the settlement and lowers its own figures by what was settled.
    void customerRecordSettlesThroughTheWindow() {
        PostingFixture f;
        const MixedOrders o = postMixedOrders(f);
        CustTabScope tab;
        ScriptedMessagesGuard msgs;
        TCustDetailForm record;
        record.OpenForEdit("C01");
        record.show();
        const double unpaid = record.ceUnPayAmt->value();
        QCOMPARE(unpaid, 122.5);
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TUnPayDetlForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            selectOrders(*form, {o.water, o.cups});
            msgs->answers = {true};
            click(*form, "BBtnCash");
        });
        // BBtnSearch opens the window modally, and the timer makes the selection inside it.
        click(record, "BBtnSearch");
        // Water and cups come to 37.5 + 10 = 47.5, lowered from both the field and the database:
        // 122.5 − 47.5 = 75.
        QCOMPARE(record.ceUnPayAmt->value(), unpaid - 47.5);
        QCOMPARE(f.customer("UnPayAmt"), QString("75"));
        QCOMPARE(tab.spy.refreshed, QStringList{"C01"});
    }

    void ticketsMayTakeTheBalanceBelowZero() {
        PostingFixture f;
        const MixedOrders o = postMixedOrders(f);
        CustTabScope tab;
        ScriptedMessagesGuard msgs;
        f.db.dm().setStatementLogging(true);
        TUnPayDetlForm form("C01", "张三");
        form.show();
        // The prompt asks for 3 + 2 + 4 = 9 tickets, one per bucket of the three water orders.
        selectOrders(form, {o.water, o.noCharge, o.ticketWater});
        msgs->answers = {true};
        click(form, "BBtnTicket");
        QCOMPARE(msgs->texts(), QStringList{"现在水票付款吗？需要9张水票"});
        // A confirmed settlement closes the form, and Settlement() can still be read afterwards.
        QVERIFY(!form.isVisible());
        QVERIFY(form.Settlement().settled);
        // 37.5 + 50 = 87.5 lowers the unpaid amount, and the no-charge order lowers only tickets.
        // TicketCount goes 2 − 9 = −7, and UnPayAmt goes 122.5 − 87.5 = 35.
        QCOMPARE(form.Settlement().unpaidLowered, Money::fromUnits(875000));
        QCOMPARE(form.Settlement().ticketsLowered, qlonglong(9));
        QCOMPARE(f.customer("TicketCount"), QString("-7"));
        QCOMPARE(f.customer("UnPayAmt"), QString("35"));
        QCOMPARE(f.stock("3", "纯净水"), QString("48"));
        // Without SetClock the date is the fixture's 2026-12-12 09:30:00.
        QCOMPARE(settled(f, o.ticketWater), QString("1/2026-12-12 09:30:00/50"));
        // The no-charge order's update touches only TicketCount.
        QCOMPARE(f.db.dm().statementLog().filter("Update CustInfo"),
                 QStringList({"Update CustInfo Set TicketCount = TicketCount - 3, UnPayAmt = UnPayAmt - 37.5 "
                              "Where CustID = 'C01'",
                              "Update CustInfo Set TicketCount = TicketCount - 2 Where CustID = 'C01'",
                              "Update CustInfo Set TicketCount = TicketCount - 4, UnPayAmt = UnPayAmt - 50 "
                              "Where CustID = 'C01'"}));
        QCOMPARE(tab.spy.refreshed, QStringList{"C01"});
    }

    // The list was read before another counter settled one of its orders: settling it again would lower
    // the customer's figures twice. The whole settlement is refused, the window says which order it was
    // and lists what is still unpaid.
    void anOrderSettledOnAnotherCounterIsNotSettledAgain_data() {
        // Each data row runs the test once with that button.
        QTest::addColumn<QString>("button");
        QTest::newRow("cash") << "BBtnCash";
        QTest::newRow("tickets") << "BBtnTicket";
    }
    void anOrderSettledOnAnotherCounterIsNotSettledAgain() {
        QFETCH(QString, button);
        PostingFixture f;
        const MixedOrders o = postMixedOrders(f);
        CustTabScope tab;
        ScriptedMessagesGuard msgs;
        TUnPayDetlForm form("C01", "张三");
        form.show();
        {
            // A second data module stands for the other counter. The fixture's module is put back
            // before the form acts again. Settling the water order there lowers UnPayAmt to 122.5
            // − 37.5 = 85.
            TDMWater otherCounter;
            SetDataModule(&otherCounter);
            DataSet order;
            otherCounter.OpenQuery(order, "Select * from Orders where OrderID = " + QString::number(o.water));
            SettleOrders(order, SettleMethod::Cash, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
            SetDataModule(&f.db.dm());
        }
        const QString settledElsewhere = f.snapshot();
        QCOMPARE(f.customer("UnPayAmt"), QString("85"));

        selectOrders(form, {o.water, o.ticketWater});
        msgs->answers = {true};
        click(form, button.toLatin1().constData());
        // The two messages are the confirmation and the refusal.
        QCOMPARE(msgs->shown.size(), size_t(2));
        QCOMPARE(msgs->shown.back().text,
                 QString("付款失败，所选订单均未结算：单据 %1 已在另一个收银台结算。列表已重新读取。")
                     .arg(o.water));
        // The refused attempt leaves the database as the other counter left it.
        QCOMPARE(f.snapshot(), settledElsewhere);
        QVERIFY(form.isVisible());
        QVERIFY(!form.Settlement().settled);
        // The list is read again without the water order: four rows totalling 147.5 − 37.5 = 110.
        QCOMPARE(form.GridDataSet.recordCount(), 4);
        QCOMPARE(rowOf(form, o.water), -1);
        QCOMPARE(control<QDoubleSpinBox>(form, "ceUnPayAmt")->value(), 110.0);
        QCOMPARE(tab.spy.refreshed, QStringList());
        QVERIFY(!f.db.dm().InTransaction());

        // What is still unpaid settles as usual.
        selectOrders(form, {o.ticketWater});
        msgs->answers = {true};
        click(form, button.toLatin1().constData());
        // A retry settles the ticket-paid order with either button, giving 85 − 50 = 35.
        QCOMPARE(settled(f, o.ticketWater).left(2), QString("1/"));
        QCOMPARE(f.customer("UnPayAmt"), QString("35"));
    }

    void failureInTheMiddleChangesNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("cash") << "BBtnCash";
        QTest::newRow("tickets") << "BBtnTicket";
    }
    void failureInTheMiddleChangesNothing() {
        QFETCH(QString, button);
        PostingFixture f;
        const MixedOrders o = postMixedOrders(f);
        // The second order's ledger row refuses the settlement.
        f.db.failOn("UPDATE OF RealAmt", "CostInfo", "boom",
                    "NEW.CostID = " + f.db.scalar("Select CostID from Orders where OrderID = " +
                                                  QString::number(o.ticketWater)));
        const QString before = f.snapshot();
        CustTabScope tab;
        ScriptedMessagesGuard msgs;
        TUnPayDetlForm form("C01", "张三");
        form.show();
        selectOrders(form, {o.water, o.ticketWater});
        msgs->answers = {true};
        click(form, button.toLatin1().constData());
        // The confirmation and an info message carrying the database's error text are the two
        // messages shown.
        QCOMPARE(msgs->shown.size(), size_t(2));
        QCOMPARE(msgs->shown.back().kind, QString("info"));
        QVERIFY(msgs->shown.back().text.startsWith("付款失败，所选订单均未结算："));
        QVERIFY(msgs->shown.back().text.contains("boom"));
        // The first order's changes are undone too.
        QCOMPARE(f.snapshot(), before);
        QVERIFY(form.isVisible());
        QVERIFY(!form.Settlement().settled);
        QCOMPARE(form.Settlement().unpaidLowered, Money());
        QCOMPARE(form.Settlement().ticketsLowered, qlonglong(0));
        QCOMPARE(tab.spy.refreshed, QStringList());
        // The selection survives the failure, so 37.5 + 50 still shows.
        QCOMPARE(sumShown(form), 87.5);
        QVERIFY(!f.db.dm().InTransaction());
    }
};

QTEST_MAIN(TestUnPayDetlForm)
#include "tst_unpaydetlform.moc"
