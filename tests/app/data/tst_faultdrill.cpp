/*
 * Drills each path that writes the shop's data by handing DrillRoad an opener that builds a
 * window, fills it in, and returns a DrillSave. A DrillSave holds the window, a save action, a
 * saidSaved check (some roads also give saidNotSaved), and keep, which holds the form alive. Every
 * test hands DrillRoad its database, the scripted message answers, a name and the opener, with one
 * tally shared across all tests. Each test takes tally.inconsistencies before and compares it
 * after, so a test fails only on inconsistencies its own roads add. init resets the app state and
 * clock before each test, cleanup disarms StatementFault after it, and cleanupTestCase prints the
 * tally's summary.
 */
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "appstate.h"
#include "callerid/tcallform.h"
#include "clock.h"
#include "custfixture.h"
#include "customers/batchimport/importcustomers.h"
#include "customers/tcustdetailform.h"
#include "customers/tcustform.h"
#include "customers/tshowinfoform.h"
#include "data/statementfault.h"
#include "detailfixture.h"
#include "faultdrill.h"
#include "formcontrols.h"
#include "ledgerrows.h"
#include "mainform/tabwindows.h"
#include "ordertabfixture.h"
#include "sales/posting/orderposting.h"
#include "sales/taccioform.h"
#include "sales/tbuydetailform.h"
#include "sales/torderdetailform.h"
#include "sales/tunpaydetlform.h"
#include "scriptedmessages.h"
#include "sheetfixture.h"
#include "typing.h"

// Every road that writes the shop's data, with each statement of its save made to fail in turn.
namespace {

// Shared across test functions, so the final summary covers every road drilled in the run.
DrillTally tally;

using TypeInto = std::function<void(TOrderDetailBase&)>;

// The order windows, new or changing a stored order.
template <typename Form>
std::function<DrillSave()> OrderWindow(DetailFixture& f, const std::function<void(Form&)>& prepare,
                                       const TypeInto& type) {
    // Returns a factory, not a window, so each call to the opener builds and fills a new form. f
    // is captured by reference, so the fixture must outlive every call of the factory.
    return [&f, prepare, type] {
        auto form = std::make_shared<Form>();
        f.attach(*form);
        prepare(*form);
        form->show();
        type(*form);
        // The save and check lambdas capture this raw pointer. It stays valid because save.keep
        // holds the shared_ptr.
        Form* window = form.get();
        DrillSave save;
        save.window = window;
        save.save = [window] { click(*window, "BBtnSave"); };
        // A window that closed with Accepted is taken as having saved.
        save.saidSaved = [window] { return window->result() == QDialog::Accepted; };
        save.keep = form;
        return save;
    };
}

// Opens the form for a new order of the given customer or supplier through PrepareNew.
template <typename Form>
std::function<DrillSave()> NewOrder(DetailFixture& f, const QString& custId, const TypeInto& type) {
    return OrderWindow<Form>(
        f, [custId](Form& form) { form.PrepareNew(custId); }, type);
}

// Opens a stored order through PrepareMod(orderId, true).
template <typename Form>
std::function<DrillSave()> ChangedOrder(DetailFixture& f, qlonglong orderId, const TypeInto& type) {
    return OrderWindow<Form>(
        f, [orderId](Form& form) { form.PrepareMod(orderId, true); }, type);
}

// An empty string leaves that combo box as the form set it. The count and the memo are always
// typed.
TypeInto Typing(const QString& orderType, const QString& settleMode, const QString& status,
                const QString& count) {
    return [=](TOrderDetailBase& form) {
        if (!orderType.isEmpty())
            Choose(form, "cmbOrderType", orderType);
        if (!settleMode.isEmpty())
            Choose(form, "cmbSettleMode", settleMode);
        if (!status.isEmpty())
            Choose(form, "cmbSettleStatus", status);
        TypeText(form.ceCount, count);
        TypeText(form.EdtMemo, QStringLiteral("演练"));
    };
}

// The drills need these orders stored, so a failed posting stops the whole run with the fixture's
// reason. Otherwise the largest OrderID is returned as the id of the order just posted.
qlonglong Post(bool posted) {
    if (!posted)
        qFatal("the fixture's posting failed: %s", qPrintable(LastPostingFailure()));
    return DataModule().OpenFigure(QStringLiteral("Select Max(OrderID) from Orders")).toLongLong();
}

// The entry is taken by value, so only the copy gets SettleStatus "2" and the given mode.
OrderEntry Unpaid(OrderEntry entry, const QString& mode) {
    entry.SettleStatus = QStringLiteral("2");
    entry.SettleMode = mode;
    return entry;
}

// Clicks the centre of the row's first cell; passing Ctrl as the modifier adds the row to the
// selection.
void ClickRow(QTableView* grid, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = grid->model()->index(row, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
}

std::function<DrillSave()> Settlement(ScriptedMessages& msgs, const QVector<qlonglong>& orders,
                                      const char* button) {
    return [&msgs, orders, button] {
        auto form = std::make_shared<TUnPayDetlForm>(QStringLiteral("C01"), QStringLiteral("张三"));
        form->show();
        // The first order is clicked plainly and the rest with Ctrl, so every listed order ends up
        // selected together.
        for (qlonglong id : orders)
            ClickRow(form->DBGridEh1,
                     form->GridDataSet.locate(QStringLiteral("OrderID"), QString::number(id)),
                     id == orders.first() ? Qt::NoModifier : Qt::ControlModifier);
        TUnPayDetlForm* window = form.get();
        DrillSave save;
        save.window = window;
        // The yes answer is set inside save, so each attempt gets its own answer for the
        // confirmation the button raises.
        save.save = [&msgs, window, button] {
            msgs.answers = {true};
            click(*window, button);
        };
        // Success is read from the form's own settlement result, not from the window's closing.
        save.saidSaved = [window] { return window->Settlement().settled; };
        save.keep = form;
        return save;
    };
}

enum class LedgerStep { Add, Change, Delete };

std::function<DrillSave()> Ledger(ScriptedMessages& msgs, LedgerStep step) {
    return [&msgs, step] {
        auto form = std::make_shared<TAccIOForm>();
        form->show();
        TAccIOForm* window = form.get();
        // Looks the row with CostID "2" up afresh on each call. After a delete it returns a
        // negative index, which is what saidSaved tests for.
        const auto chosen = [window] { return window->GridDataSet.locate(QStringLiteral("CostID"), "2"); };
        // Add fills a new entry; Change and Delete first click the chosen stored row.
        if (step == LedgerStep::Add) {
            click(*window, "BBtnAdd");
            TypeText(control<QComboBox>(*window, "cmbAccName")->lineEdit(), QStringLiteral("维修费"));
            control<QComboBox>(*window, "cmbAccType")->setCurrentIndex(1);
            TypeText(control<QWidget>(*window, "ceAccAmt"), QStringLiteral("12"));
        } else {
            ClickRow(window->DBGridEh1, chosen());
        }
        if (step == LedgerStep::Change) {
            click(*window, "BBtnModify");
            TypeText(control<QWidget>(*window, "ceAccAmt"), QStringLiteral("900"));
            TypeText(control<QWidget>(*window, "EdtMemo"), QStringLiteral("改过"));
        }
        DrillSave save;
        save.window = window;
        if (step == LedgerStep::Delete) {
            save.save = [&msgs, window] {
                msgs.answers = {true};
                click(*window, "BBtnDel");
            };
            // A delete counts as saved once the chosen row can no longer be located.
            save.saidSaved = [chosen] { return chosen() < 0; };
        } else {
            save.save = [window] { click(*window, "BBtnSave"); };
            // Add and change count as saved once the form is back in Browsing mode.
            save.saidSaved = [window] { return window->EditMode == TDataBaseForm::Browsing; };
        }
        save.keep = form;
        return save;
    };
}

}  // namespace

class TestFaultDrill : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function: a fresh AppState, user admin, and a fixed clock, so stored
    // dates do not depend on when the run happens.
    void init() {
        App() = AppState();
        App().CurUserName = QStringLiteral("admin");
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }
    // Disarms any fault left armed, so it cannot fire in the next test's setup.
    void cleanup() { StatementFault::disarm(); }

    // Every posting group, new and changed, purchases and the settlement, on one shop.
    void orderWindows() {
        DetailFixture f;
        ScriptedMessagesGuard msgs;
        OrderEntry dispenser = PostingFixture::dispenserOrder();
        dispenser.SettleMode = QStringLiteral("6");
        // These orders are posted before any drill, so the changed-order and settlement roads have
        // stored orders to work on.
        const qlonglong water = Post(PostNewOrder(PostingFixture::waterOrder()));
        const qlonglong tickets = Post(PostNewOrder(PostingFixture::ticketOrder()));
        const qlonglong lent = Post(PostNewOrder(dispenser));
        const qlonglong cups = Post(PostNewOrder(Unpaid(PostingFixture::cupOrder(), "1")));
        const qlonglong bought =
            Post(PostNewPurchase(PostingFixture::forSupplier(PostingFixture::waterOrder())));
        // owed, and byTickets with two units, are left unpaid for the two settlement roads. cups
        // is used by both the changed goods order and the cash settlement.
        const qlonglong owed = Post(PostNewOrder(Unpaid(PostingFixture::waterOrder(), "1")));
        const qlonglong byTickets =
            Post(PostNewOrder(Unpaid(PostingFixture::withQuantity(PostingFixture::waterOrder(), 2), "2")));

        // Besides the count, this also fills the returned and rented bucket counts, which Typing
        // does not touch.
        const auto waterTyping = [](TOrderDetailBase& form) {
            Choose(form, "cmbSettleStatus", QStringLiteral("未付款"));
            TypeText(form.ceCount, QStringLiteral("3"));
            TypeText(form.ceBackBucketCount, QStringLiteral("1"));
            TypeText(form.ceRentBucketCount, QStringLiteral("1"));
            TypeText(form.EdtMemo, QStringLiteral("演练"));
        };
        const QString C01 = QStringLiteral("C01");
        const QString none;
        struct Road {
            const char* name;
            std::function<DrillSave()> open;
        };
        // Each road pairs a name, used in the drill's reports, with the opener that builds its
        // window.
        const Road roads[] = {
            {"new water order", NewOrder<TOrderDetailForm>(f, C01, waterTyping)},
            {"new water order paid with tickets",
             NewOrder<TOrderDetailForm>(f, C01, Typing(none, "水票", "已付款", "2"))},
            {"new ticket order", NewOrder<TOrderDetailForm>(f, C01, Typing("水票", none, none, "2"))},
            {"new bucket deposit", NewOrder<TOrderDetailForm>(f, C01, Typing("空桶", "收押金", none, "1"))},
            {"new dispenser deposit",
             NewOrder<TOrderDetailForm>(f, C01, Typing("饮水机", "收押金", none, "1"))},
            {"dispenser deposit returned",
             NewOrder<TOrderDetailForm>(f, C01, Typing("饮水机", "退押金", none, "1"))},
            {"new goods order", NewOrder<TOrderDetailForm>(f, C01, Typing("日用商品", none, "未付款", "4"))},
            {"changed water order",
             ChangedOrder<TOrderDetailForm>(f, water, Typing(none, none, "未付款", "5"))},
            {"changed ticket order",
             ChangedOrder<TOrderDetailForm>(f, tickets, Typing(none, none, none, "5"))},
            {"changed dispenser deposit",
             ChangedOrder<TOrderDetailForm>(f, lent, Typing(none, none, none, "3"))},
            {"changed goods order",
             ChangedOrder<TOrderDetailForm>(f, cups, Typing(none, none, "已付款", "6"))},
            {"new purchase",
             NewOrder<TBuyDetailForm>(f, QStringLiteral("S01"), Typing(none, none, none, "20"))},
            {"changed purchase", ChangedOrder<TBuyDetailForm>(f, bought, Typing(none, none, none, "30"))},
            {"settlement in cash", Settlement(*msgs, {owed, cups}, "BBtnCash")},
            {"settlement with tickets", Settlement(*msgs, {owed, byTickets}, "BBtnTicket")},
        };
        const int before = tally.inconsistencies;
        // The roads run in array order against the same database, so later roads see the rows that
        // earlier roads saved.
        for (const Road& road : roads)
            DrillRoad(f.db, *msgs, QString::fromUtf8(road.name), road.open, tally);
        // The orders posted above are not drilled, so only the roads can move this count.
        QCOMPARE(tally.inconsistencies, before);
    }

    // A customer's order, and a supplier's, which posts a purchase.
    void quickEntry_data() {
        // One data row takes a sale from customer C01, the other a purchase from supplier S01.
        QTest::addColumn<QString>("custId");
        QTest::addColumn<QString>("tel");
        QTest::newRow("sale") << "C01"
                              << "13800138000";
        QTest::newRow("purchase") << "S01"
                                  << "010-1";
    }
    void quickEntry() {
        QFETCH(QString, custId);
        QFETCH(QString, tel);
        OrderTabFixture f;
        ScriptedMessagesGuard msgs;
        // The order tab belongs to the fixture, which outlives the drill, so this DrillSave sets
        // no keep.
        TOrderForm& t = *f.form;
        // The call the order is taken from, as the call tab stored it: the save marks it as ordered.
        f.db.dm().ExecSql(
            "Insert into CallInfo(CallTel, CallDate, CustID, CustName, CustAddr, SelfTel) Values('" + tel +
            "','2026-12-11 17:45:12','" + custId + "','','','')");
        const int before = tally.inconsistencies;
        DrillRoad(
            f.db, *msgs, QStringLiteral("quick entry, ") + QTest::currentDataTag(),
            [&t, custId, tel] {
                // Uses the same time, number and id as the inserted CallInfo row, so the save can
                // mark that call as ordered.
                t.FillFromCall(QDateTime(QDate(2026, 12, 11), QTime(17, 45, 12)), tel, custId);
                t.cmbOrderType->setCurrentIndex(0);
                t.cmbProductName->setCurrentIndex(0);
                t.ceOnePrice->setValue(12.5);
                t.ceCount->setValue(2);
                t.EdtMemo->setText(QStringLiteral("演练"));
                DrillSave save;
                save.window = &t;
                save.save = [&t] { QTest::mouseClick(t.BBtnSave, Qt::LeftButton); };
                // The tab disables its save button once the order is stored, and that is taken as
                // success.
                save.saidSaved = [&t] { return !t.BBtnSave->isEnabled(); };
                return save;
            },
            tally);
        QCOMPARE(tally.inconsistencies, before);
    }

    void ledger() {
        TestDatabase db;
        // Two stored ledger rows give the change and delete roads a row to pick.
        AddLedgerRow(db, "2026-12-01 08:00:00", "1", "I", 37.5, 0, "1");
        AddLedgerRow(db, "2026-12-02 09:00:00", "房租费", "O", 1000, 800);
        ScriptedMessagesGuard msgs;
        const int before = tally.inconsistencies;
        // The three steps run in sequence on one database, each with a new TAccIOForm.
        DrillRoad(db, *msgs, QStringLiteral("ledger add"), Ledger(*msgs, LedgerStep::Add), tally);
        DrillRoad(db, *msgs, QStringLiteral("ledger change"), Ledger(*msgs, LedgerStep::Change), tally);
        DrillRoad(db, *msgs, QStringLiteral("ledger delete"), Ledger(*msgs, LedgerStep::Delete), tally);
        QCOMPARE(tally.inconsistencies, before);
    }

    // A stored customer's record rewrites his price lines; a new one is written whole.
    void customerRecord_data() {
        QTest::addColumn<QString>("custId");
        // An empty id selects the new-customer path in the opener below.
        QTest::newRow("changed, with its price lines") << "C001";
        QTest::newRow("new") << "";
    }
    void customerRecord() {
        QFETCH(QString, custId);
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        const int before = tally.inconsistencies;
        DrillRoad(
            db, *msgs, QStringLiteral("customer record, ") + QTest::currentDataTag(),
            [custId] {
                auto form = std::make_shared<TCustDetailForm>();
                if (custId.isEmpty()) {
                    form->OpenNew();
                    form->show();
                    TypeText(form->EdtCustID, QStringLiteral("N9"));
                    QTest::keyClick(form->EdtCustID, Qt::Key_Return);
                    TypeText(form->EdtTel, QStringLiteral("13700000000"));
                } else {
                    form->OpenForEdit(custId);
                    form->show();
                }
                TypeText(form->EdtName, QStringLiteral("改名"));
                TypeText(form->EdtMemo, QStringLiteral("演练"));
                TCustDetailForm* window = form.get();
                DrillSave save;
                save.window = window;
                save.save = [window] { click(*window, "BBtnSave"); };
                // Success comes from the form's own Saved() flag.
                save.saidSaved = [window] { return window->Saved(); };
                save.keep = form;
                return save;
            },
            tally);
        QCOMPARE(tally.inconsistencies, before);
    }

    // The customer tab's quick entry of a customer with a price line, and its deletion of one.
    void customerTab_data() {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("quick entry") << false;
        QTest::newRow("deletion") << true;
    }
    void customerTab() {
        QFETCH(bool, deleting);
        TestDatabase db;
        AddCustomers(db);
        db.dm().ExecSql("Insert into ProductInfo Values ('矿泉水', '1', 9, 20, 15, '')");
        ScriptedMessagesGuard msgs;
        ScriptedMessages& messages = *msgs;
        RecordingOrderTab orders;
        RecordingMainWindow main;
        // The tab registry points at these stack objects until it is reset after the drill.
        Tabs().OrderForm = &orders;
        // The customer tab is parented to main, which deletes it at the end of the test.
        auto* tab = new TCustForm(&main);
        Tabs().CustForm = tab;
        tab->InitCustomerTab();
        main.show();
        // The tab refuses with a message that starts with this text. Finding it among the shown
        // messages means nothing was saved.
        const QString refusal =
            deleting ? QStringLiteral("客户信息没有删除") : QStringLiteral("客户信息没有保存");
        const QString custId = deleting ? QStringLiteral("C001") : QStringLiteral("N1");
        const int before = tally.inconsistencies;
        DrillRoad(
            db, messages, QStringLiteral("customer tab, ") + QTest::currentDataTag(),
            [&, tab] {
                // Reloading on each call keeps the grid in step with the database after an earlier
                // failed attempt.
                tab->ReloadCustomers();
                if (deleting) {
                    ClickRow(tab->DBGridEh1, tab->GridDataSet.locate(QStringLiteral("CustID"), custId));
                } else {
                    TypeText(tab->EdtCustID, custId);
                    TypeText(tab->EdtTel, QStringLiteral("135"));
                    TypeText(tab->EdtCustName, QStringLiteral("新户"));
                    tab->cmbPrdtName->setCurrentIndex(tab->cmbPrdtName->findText(QStringLiteral("矿泉水")));
                    TypeText(tab->ceOnePrice, QStringLiteral("11.5"));
                }
                DrillSave save;
                save.window = tab;
                save.save = [&messages, tab, deleting] {
                    messages.answers = {true};
                    click(*tab, deleting ? "BBtnDelCust" : "BBtnSave");
                };
                // Saved means no refusal was shown and, for a deletion, that the customer is gone
                // from the grid.
                save.saidSaved = [&messages, tab, refusal, custId, deleting] {
                    for (const ScriptedMessages::Shown& shown : messages.shown)
                        if (shown.text.startsWith(refusal))
                            return false;
                    return !deleting || tab->GridDataSet.locate(QStringLiteral("CustID"), custId) < 0;
                };
                return save;
            },
            tally);
        // Cleared before orders, main and the tab go out of scope, so later tests do not find
        // pointers to destroyed objects.
        Tabs() = TabWindows();
        QCOMPARE(tally.inconsistencies, before);
    }

    // The call tab's remark on a call that came in.
    void callRemark() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        const int before = tally.inconsistencies;
        DrillRoad(
            db, *msgs, QStringLiteral("call remark"),
            [] {
                auto form = std::make_shared<TCallForm>();
                // The call is registered first; clicking modify then opens the memo edit for the
                // remark.
                form->RegisterCall(1, QStringLiteral("13800138000"));
                form->BBtnModify->click();
                form->EdtMemo->setText(QStringLiteral("要两桶"));
                TCallForm* window = form.get();
                DrillSave save;
                save.window = window;
                // After a failure the remark stays in the edit, to be saved again through 修改.
                save.save = [window] {
                    if (!window->EdtMemo->isEnabled())
                        window->BBtnModify->click();
                    window->BBtnSave->click();
                };
                save.saidSaved = [window] {
                    // Success is judged by what the grid now shows in the first row's Memo.
                    return window->GridDataSet.text(0, QStringLiteral("Memo")) == QStringLiteral("要两桶");
                };
                save.keep = form;
                return save;
            },
            tally);
        QCOMPARE(tally.inconsistencies, before);
    }

    void importRow() {
        TestDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one.xlsx"));
        // One header row and one data row, so the customer is sheet row 2, the row the import's
        // result lines name.
        WriteXlsx(path, {HeaderRow(1.0),
                         {QString("A01"), QString("张三水站"), QString("城东"), QString("单位"),
                          QString("北京路1号"), 13800138000.0, QString("李四"), QString("010-1;139"),
                          QString("现金"), true, 7.0, 30.0, QString("备注"), QString("纯净水"), 12.5}});
        ScriptedMessagesGuard msgs;
        ScriptedMessages& messages = *msgs;
        const int before = tally.inconsistencies;
        DrillRoad(
            db, messages, QStringLiteral("import row"),
            [&db, &messages, path] {
                auto form = std::make_shared<TShowInfoForm>();
                TShowInfoForm* window = form.get();
                DrillSave save;
                // This DrillSave sets no window. The file answer supplies the path to the import's
                // file dialog on each attempt.
                save.save = [&db, &messages, window, path] {
                    messages.fileAnswers = {path};
                    // The import writes its outcome to window as lines beginning "T:" or "F:",
                    // which the two checks below read.
                    ImportCustomers(db.dm(), *window, {[] {}, [] {}}, nullptr);
                };
                save.saidSaved = [window] {
                    return window->Lines().contains(QStringLiteral("T:第2行增加成功"));
                };
                // Gives DrillRoad the import's own line for failure, alongside the success line.
                save.saidNotSaved = [window] {
                    return window->Lines().contains(QStringLiteral("F:第2行增加失败"));
                };
                save.keep = form;
                return save;
            },
            tally);
        QCOMPARE(tally.inconsistencies, before);
    }

    // Prints the tally once, after every test in the run has been drilled.
    void cleanupTestCase() { qInfo("%s", qPrintable(tally.summary())); }
};

QTEST_MAIN(TestFaultDrill)
#include "tst_faultdrill.moc"
