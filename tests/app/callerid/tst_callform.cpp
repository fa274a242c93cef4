/*
 * Drives TCallForm, the incoming-call panel, through RegisterCall, button clicks, direct
 * Timer1Timer ticks, grid clicks and WM_CALLORDERED messages against a fresh TestDatabase. Results
 * are checked in the edits, the grid dataset, the CallInfo table, the main form's status bar and
 * the messages recorded by ScriptedMessagesGuard. init resets the global AppState and fixes the
 * clock before every test, so stored call times are predictable. A call is identified by its
 * number and its time to the second, which is why tests move the clock on before a second distinct
 * call. ModalCloser shuts the customer window that a known caller opens.
 */
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "appstate.h"
#include "callerid/tcallform.h"
#include "clock.h"
#include "data/sqltext.h"
#include "korvaneini.h"
#include "mainform/pagecontrol.h"
#include "mainform/statuspanels.h"
#include "mainform/tabwindows.h"
#include "mainform/tmainform.h"
#include "modalcloser.h"
#include "sales/torderform.h"
#include "scriptedmessages.h"
#include "testdatabase.h"

namespace {

// Fixed time every call is registered at unless a test moves the clock; other expected times are
// offsets from it.
const QDateTime CallTime(QDate(2026, 12, 12), QTime(9, 30, 5));

// Name and address are derived from the id ('名' + id, '地址' + id), so tests can predict the texts
// the form shows.
void addCustomer(TestDatabase& db, const QString& id, const QString& tel, const QString& otherTels) {
    db.dm().ExecSql(
        "Insert into CustInfo(CustID, CustName, CustAddr, ContactTel, OtherTels, CustType) Values(" +
        QuotedStr(id) + ",'名" + id + "','地址" + id + "'," + QuotedStr(tel) + "," + QuotedStr(otherTels) +
        ",'1')");
}

}  // namespace

class TestCallForm : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before each test function. Flashing is on by default, and tests that want a
    // steady number turn it off.
    void init() {
        App() = AppState();
        App().NewTelFlash = true;
        SetClock(CallTime);
    }

    // The status text before the first call, after one call and after it was ordered.
    void statusTextsFollowTheCalls() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        // The Com1 number from the ini is what CallInfo stores as SelfTel for a call.
        WriteKorvaneIni(db, "[TelCode]\r\nCom1=0571-1111\r\n");
        TMainForm main;
        // The main form creates the call form as a tab, so its status bar and Panel3 are the ones
        // this form updates.
        TCallForm* form = Tabs().CallForm;
        form->ShowCallCount();
        QCOMPARE(main.StatusBar1->panelText(TStatusPanels::TextPanel), QString("来电窗体：当前没有来电信息"));

        // Padding around the number is trimmed before it is shown and stored.
        form->RegisterCall(1, " 13800138000 ");
        QCOMPARE(form->EdtCallCode->text(), QString("13800138000"));
        QCOMPARE(main.Panel3->text(), QString("13800138000"));
        QCOMPARE(form->EdtCallTime->text(), QString("2026-12-12 09:30:05"));
        QCOMPARE(main.StatusBar1->panelText(TStatusPanels::TextPanel),
                 QString("来电窗体：1条来电信息，其中1条信息没有下订单"));
        // HaveRegistered is stored as 0 for a call without an order and becomes -1 once the order
        // message arrives.
        QCOMPARE(
            db.scalar("Select CallTel || '|' || CallDate || '|' || SelfTel || '|' || HaveRegistered as c "
                      "from CallInfo"),
            QString("13800138000|2026-12-12 09:30:05|0571-1111|0"));

        // The message names the call by number and time separated by ';', and the handler looks
        // the call up by both.
        const MessageText ordered("13800138000;2026-12-12 09:30:05");
        sendMessage(form, WM_CALLORDERED, 0, ordered.param());
        QCOMPARE(db.scalar("Select HaveRegistered from CallInfo"), QString("-1"));
        QVERIFY(form->GridDataSet.yesNo(0, "HaveRegistered"));
        QCOMPARE(form->GridDataSet.displayText(0, form->GridDataSet.fieldIndex("HaveRegistered")),
                 QString("是"));
        QCOMPARE(main.StatusBar1->panelText(TStatusPanels::TextPanel),
                 QString("来电窗体：1条来电信息，其中0条信息没有下订单"));
        QVERIFY(msgs->shown.empty());
    }

    // A number found only inside OtherTels names the customer, whose window opens read-only.
    void numberInsideOtherTelsFindsTheCustomer() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        // The number appears only inside a comma list with a note after it, and lookup still finds
        // it there.
        addCustomer(db, "C001", "0571-5555", "0571-6666,13900139000 (宅)");
        TCallForm form;
        // The closer must exist before RegisterCall, because the customer window opens modally
        // during that call, and only the closer's timer, run by the modal loop, can close it.
        ModalCloser closer;
        form.RegisterCall(1, "13900139000");
        QCOMPARE(form.EdtCustID->text(), QString("C001"));
        QCOMPARE(form.EdtCustName->text(), QString("名C001"));
        QCOMPARE(form.EdtCustAddr->text(), QString("地址C001"));
        QCOMPARE(closer.closed, QStringList{"TCustDetailForm"});
        // A caller that matched a customer does not flash.
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(db.scalar("Select CustID from CallInfo"), QString("C001"));
    }

    // The same number twice in one second is shown again but stored once.
    void secondReportInTheSameSecondIsStoredOnce() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TCallForm form;
        form.RegisterCall(1, "13800138000");
        // The clock has not moved, so both reports have the same time; the second reuses the
        // stored call.
        form.RegisterCall(1, "13800138000");
        QCOMPARE(db.count("CallInfo"), 1);
        QCOMPARE(form.GridDataSet.recordCount(), 1);
        QCOMPARE(form.EdtCallCode->text(), QString("13800138000"));
    }

    void unknownNumberFlashesOnlyWithNewTelFlash_data() {
        QTest::addColumn<bool>("flash");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    // Calling Timer1Timer directly toggles the edit whether or not the timer runs. In both rows,
    // one tick blanks the number and a second brings it back.
    void unknownNumberFlashesOnlyWithNewTelFlash() {
        QFETCH(bool, flash);
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = flash;
        TCallForm form;
        ModalCloser closer;
        form.RegisterCall(1, "13800138000");
        QCOMPARE(form.Timer1->isActive(), flash);
        QVERIFY(closer.closed.isEmpty());
        form.Timer1Timer();
        QCOMPARE(form.EdtCallCode->text(), QString());
        form.Timer1Timer();
        QCOMPARE(form.EdtCallCode->text(), QString("13800138000"));
        // A new call stops the flashing; a known caller never flashes.
        addCustomer(db, "C002", "13700137000", "");
        form.RegisterCall(1, "13700137000");
        QVERIFY(!form.Timer1->isActive());
    }

    // Ordering a call that matched nobody: the grid shows the new customer, CallInfo keeps the call as it
    // came.
    void orderedCallPicksUpTheNewCustomerInTheGridOnly() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        TCallForm form;
        form.RegisterCall(1, "13800138000");
        // The customer is added after the call, so the call matched nobody when it was registered.
        addCustomer(db, "N01", "13800138000", "");
        // Spaces around both parts of the message are trimmed before the lookup.
        const MessageText ordered(" 13800138000 ; 2026-12-12 09:30:05 ");
        sendMessage(&form, WM_CALLORDERED, 0, ordered.param());
        QCOMPARE(form.GridDataSet.text(0, "CustID"), QString("N01"));
        QCOMPARE(form.GridDataSet.text(0, "CustName"), QString("名N01"));
        // The grid row looks the customer up again, but CallInfo's CustID stays empty; the
        // concatenation yields "|-1".
        QCOMPARE(db.scalar("Select CustID || '|' || HaveRegistered as c from CallInfo"), QString("|-1"));

        const MessageText noSeparator("13800138000");
        // Text without ';' is answered with 1 and stores nothing, leaving the one CallInfo row.
        QCOMPARE(sendMessage(&form, WM_CALLORDERED, 0, noSeparator.param()), qintptr(1));
        QCOMPARE(db.count("CallInfo"), 1);
    }

    // The text the order tab sends back is built from the call's own date text: one formatter, seconds kept.
    void orderButtonHandsOverTheCall() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        TCallForm form;
        // The spy records each orderFromCallRequested as its arguments, the call time first and
        // the number second.
        QSignalSpy spy(&form, &TCallForm::orderFromCallRequested);
        QVERIFY(!form.BBtnOrder->isEnabled());
        // The handler is called directly because the disabled button would ignore a click; this
        // reaches the no-call message.
        form.BBtnOrderClick();
        QCOMPARE(msgs->texts(), QStringList{"当前没有来电信息，不能下订单!"});
        QCOMPARE(spy.count(), 0);

        form.RegisterCall(1, "13800138000");
        QVERIFY(form.BBtnOrder->isEnabled());
        form.BBtnOrder->click();
        // The order button is disabled after one use, so a call is handed to the order tab once.
        QVERIFY(!form.BBtnOrder->isEnabled());
        QCOMPARE(spy.count(), 1);
        const QDateTime time = spy.at(0).at(0).toDateTime();
        QCOMPARE(time, CallTime);
        // The time sent to the order tab, formatted by SqlDateTimeText, must equal the stored
        // CallDate text to the second.
        QCOMPARE(SqlDateTimeText(time), db.scalar("Select CallDate from CallInfo"));
        QCOMPARE(spy.at(0).at(1).toString(), QString("13800138000"));
    }

    void remarkIsSavedToTheCallAndTheGrid() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        TCallForm form;
        form.BBtnModifyClick();
        QCOMPARE(msgs->texts(), QStringList{"当前没有来电信息，不能进行修改操作!"});
        form.RegisterCall(1, "13800138000");
        form.BBtnModify->click();
        QVERIFY(form.EdtMemo->isEnabled());
        QVERIFY(form.BBtnSave->isEnabled());
        QVERIFY(!form.BBtnOrder->isEnabled());
        // The surrounding spaces are trimmed on save, while the inner apostrophe must be stored as
        // typed.
        form.EdtMemo->setText(" 要两桶 O'Neil ");
        form.BBtnSave->click();
        QCOMPARE(db.scalar("Select Memo from CallInfo"), QString("要两桶 O'Neil"));
        QCOMPARE(form.GridDataSet.text(0, "Memo"), QString("要两桶 O'Neil"));
        QVERIFY(!form.EdtMemo->isEnabled());
        QVERIFY(form.BBtnModify->isEnabled());
    }

    // Each column counts ticks before that step. An odd total of ticks leaves the number edit
    // blank at that moment.
    void remarkReachesAFlashingCallAtAnyPhase_data() {
        QTest::addColumn<int>("ticksBeforeModify");
        QTest::addColumn<int>("ticksBeforeSave");
        QTest::newRow("shown, shown") << 0 << 0;
        QTest::newRow("shown, blank") << 0 << 1;
        QTest::newRow("blank, blank") << 1 << 0;
        QTest::newRow("blank, shown") << 1 << 1;
    }
    // The number of an unknown caller flashes; 修改 and 保存 work on the call whatever the edit shows.
    void remarkReachesAFlashingCallAtAnyPhase() {
        QFETCH(int, ticksBeforeModify);
        QFETCH(int, ticksBeforeSave);
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TCallForm form;
        form.RegisterCall(1, "13800138000");
        QVERIFY(form.Timer1->isActive());
        const auto tick = [&](int times) {
            for (int i = 0; i < times; ++i)
                form.Timer1Timer();
        };
        tick(ticksBeforeModify);
        QCOMPARE(form.EdtCallCode->text().isEmpty(), ticksBeforeModify % 2 == 1);
        form.BBtnModify->click();
        QVERIFY(form.EdtMemo->isEnabled());
        form.EdtMemo->setText("回电");
        tick(ticksBeforeSave);
        QCOMPARE(form.EdtCallCode->text().isEmpty(), (ticksBeforeModify + ticksBeforeSave) % 2 == 1);
        form.BBtnSave->click();
        QVERIFY2(msgs->shown.empty(), qPrintable(msgs->texts().join('\n')));
        // The remark is stored by the call itself, not by the edit's text, which may be blank at
        // save time.
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '13800138000'"), QString("回电"));
        QCOMPARE(form.GridDataSet.text(0, "Memo"), QString("回电"));
        QVERIFY(!form.EdtMemo->isEnabled());
        QVERIFY(form.BBtnModify->isEnabled());
    }

    // A remark being typed when the next call comes in, or when another row is clicked, goes onto the
    // call it was begun for; the next call starts with an empty remark.
    void anOpenRemarkStaysWithItsCall() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TCallForm form;
        form.RegisterCall(1, "111");
        form.BBtnModify->click();
        form.EdtMemo->setText("第一通");
        SetClock(CallTime.addSecs(1));
        // With a remark open, the new call first saves it onto call 111, then shows 222 with the
        // remark closed and empty.
        form.RegisterCall(1, "222");
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '111'"), QString("第一通"));
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '222'"), QString());
        // Row 0 is call 111, the earlier call, so rows follow call order here.
        QCOMPARE(form.GridDataSet.text(0, "Memo"), QString("第一通"));
        QCOMPARE(form.EdtCallCode->text(), QString("222"));
        QCOMPARE(form.EdtMemo->text(), QString());
        QVERIFY(!form.EdtMemo->isEnabled());
        QVERIFY(!form.BBtnSave->isEnabled());
        QVERIFY(form.BBtnModify->isEnabled());

        form.BBtnModify->click();
        form.EdtMemo->setText("第二通");
        const QModelIndex first = form.DBGridEh1->model()->index(0, 0);
        form.DBGridEh1->setCurrentIndex(first);
        // The current index puts the row in place, and emitting clicked runs the form's click
        // handler as a mouse click would.
        emit form.DBGridEh1->clicked(first);
        // Moving to another row saves the open remark onto 222 before showing 111 with its own
        // remark.
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '222'"), QString("第二通"));
        QCOMPARE(form.EdtCallCode->text(), QString("111"));
        QCOMPARE(form.EdtMemo->text(), QString("第一通"));
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '111'"), QString("第一通"));
        QVERIFY2(msgs->shown.empty(), qPrintable(msgs->texts().join('\n')));
    }

    // A remark no row takes is reported and kept: in the edit after 保存, and still open with its own
    // call when the next call arrives, until a save reaches that call.
    void aRemarkNoRowTakesIsReportedAndKept() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        TCallForm form;
        form.RegisterCall(1, "111");
        // With no CallInfo rows left, every save of a remark for call 111 finds no row.
        db.dm().ExecSql("Delete from CallInfo");
        const QString missing = "来电记录中没有这次来电（111 2026-12-12 09:30:05），备注没有保存!";

        form.BBtnModify->click();
        form.EdtMemo->setText("要发票");
        form.BBtnSave->click();
        QCOMPARE(msgs->texts(), QStringList{missing});
        // The failed remark stays in the edit, the grid is unchanged, and 修改 is enabled again.
        QCOMPARE(form.EdtMemo->text(), QString("要发票"));
        QCOMPARE(form.GridDataSet.text(0, "Memo"), QString());
        QVERIFY(form.BBtnModify->isEnabled());

        // The remark is reopened. The next call tries to save it onto 111 again, reports a second
        // time, and keeps it open over call 222.
        form.BBtnModify->click();
        SetClock(CallTime.addSecs(1));
        form.RegisterCall(1, "222");
        QCOMPARE(msgs->texts(), (QStringList{missing, missing}));
        QCOMPARE(form.EdtCallCode->text(), QString("222"));
        QCOMPARE(form.EdtMemo->text(), QString("要发票"));
        QVERIFY(form.EdtMemo->isEnabled() && form.BBtnSave->isEnabled());

        // The row is back, so the same save now lands on 111, not on 222, which is shown.
        db.dm().ExecSql("Insert into CallInfo(CallTel, CallDate) Values('111', '2026-12-12 09:30:05')");
        form.BBtnSave->click();
        // Still two messages: the successful save reports nothing.
        QCOMPARE(msgs->shown.size(), size_t(2));
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '111'"), QString("要发票"));
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '222'"), QString());
        QCOMPARE(form.GridDataSet.text(0, "Memo"), QString("要发票"));
        QVERIFY(!form.EdtMemo->isEnabled());
    }

    // After 保存 failed, the remark still belongs to its call: what shows another call next puts it
    // onto that call, as with a remark left open.
    void aRemarkWhoseSaveFailedStaysWithItsCall_data() {
        QTest::addColumn<QString>("next");
        QTest::newRow("next call") << "call";
        QTest::newRow("row click") << "click";
        QTest::newRow("清除") << "clear";
    }
    void aRemarkWhoseSaveFailedStaysWithItsCall() {
        QFETCH(QString, next);
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        TCallForm form;
        form.RegisterCall(1, "111");
        SetClock(CallTime.addSecs(1));
        form.RegisterCall(1, "222");
        // Only call 222 loses its row, so the failed save is reported for 222 with its own time,
        // one second after CallTime.
        db.dm().ExecSql("Delete from CallInfo where CallTel = '222'");
        form.BBtnModify->click();
        form.EdtMemo->setText("要发票");
        form.BBtnSave->click();
        QCOMPARE(msgs->texts(),
                 QStringList{"来电记录中没有这次来电（222 2026-12-12 09:30:06），备注没有保存!"});
        // 保存 is disabled after the failure, yet the remark is still pending for 222.
        QVERIFY(form.BBtnModify->isEnabled() && !form.BBtnSave->isEnabled());
        // The call's row is back (a second counter, a restored table): the remark can go onto it now.
        db.dm().ExecSql("Insert into CallInfo(CallTel, CallDate) Values('222', '2026-12-12 09:30:06')");

        if (next == "call") {
            SetClock(CallTime.addSecs(2));
            form.RegisterCall(1, "333");
        } else if (next == "click") {
            const QModelIndex first = form.DBGridEh1->model()->index(0, 0);
            form.DBGridEh1->setCurrentIndex(first);
            emit form.DBGridEh1->clicked(first);
        } else {
            // Row 1 is call 222, the row just restored; clearing it triggers the same pending
            // save.
            form.SelectRow(1);
            form.PiDelete->trigger();
        }
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '222'"), QString("要发票"));
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '111'"), QString());
        // The one message is the earlier failure; the pending save succeeded silently.
        QCOMPARE(msgs->shown.size(), size_t(1));
        // The panel's remark is the call shown now, not the one just saved.
        QCOMPARE(form.EdtMemo->text(), QString());
    }

    // A remark its call can never take is given up by emptying it and saving: the next call is free.
    void anEmptiedRemarkIsLetGo() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        TCallForm form;
        form.RegisterCall(1, "111");
        // The row is removed, so both saves below fail and each reports once.
        db.dm().ExecSql("Delete from CallInfo");
        form.BBtnModify->click();
        form.EdtMemo->setText("要发票");
        form.BBtnSave->click();
        form.BBtnModify->click();
        form.EdtMemo->clear();
        form.BBtnSave->click();
        QCOMPARE(msgs->shown.size(), size_t(2));
        SetClock(CallTime.addSecs(1));
        form.RegisterCall(1, "222");
        // No new message: the emptied remark was dropped, so the next call has nothing pending to
        // save.
        QCOMPARE(msgs->shown.size(), size_t(2));
        form.BBtnModify->click();
        form.EdtMemo->setText("新来电");
        form.BBtnSave->click();
        QCOMPARE(db.scalar("Select Memo from CallInfo where CallTel = '222'"), QString("新来电"));
    }

    // Clearing takes the call off the list only; the same number later is one row again.
    void deleteThenTheSameNumberAgain() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        TCallForm form;
        // The popup handler enables 清除 only when there is a row to clear.
        form.PopupMenu1Popup();
        QVERIFY(!form.PiDelete->isEnabled());
        form.RegisterCall(1, "13800138000");
        form.PopupMenu1Popup();
        QVERIFY(form.PiDelete->isEnabled());
        form.SelectRow(0);
        form.PiDelete->trigger();
        QCOMPARE(form.GridDataSet.recordCount(), 0);
        QCOMPARE(form.EdtCallCode->text(), QString());
        // The clock moves 60 seconds so the repeat is a new call. The grid holds 1 row, but
        // CallInfo keeps both calls, because clearing removed only the list row.
        SetClock(CallTime.addSecs(60));
        form.RegisterCall(1, "13800138000");
        QCOMPARE(form.GridDataSet.recordCount(), 1);
        QCOMPARE(db.count("CallInfo"), 2);
    }

    // After 清除 the panel shows no call: the flash stops and 修改 has nothing to work on.
    void clearingTheShownCallEndsItsFlash() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TCallForm form;
        form.RegisterCall(1, "13800138000");
        // One tick blanks the edit first. Clearing must leave it empty, and a later tick must not
        // bring the number back.
        form.Timer1Timer();
        form.SelectRow(0);
        form.PiDelete->trigger();
        QVERIFY(!form.Timer1->isActive());
        form.Timer1Timer();
        QCOMPARE(form.EdtCallCode->text(), QString());
        form.BBtnModify->click();
        QCOMPARE(msgs->texts(), QStringList{"当前没有来电信息，不能进行修改操作!"});
    }

    // A row click shows the call and flashes an unknown number.
    void rowClickShowsTheCall() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        App().NewTelFlash = false;
        TCallForm form;
        // Flashing is off while both calls arrive and on before the click, so an active timer
        // afterwards comes from the row click alone.
        form.RegisterCall(1, "111");
        SetClock(CallTime.addSecs(1));
        form.RegisterCall(1, "222");
        App().NewTelFlash = true;
        const QModelIndex first = form.DBGridEh1->model()->index(0, 0);
        form.DBGridEh1->setCurrentIndex(first);
        emit form.DBGridEh1->clicked(first);
        QCOMPARE(form.EdtCallCode->text(), QString("111"));
        QCOMPARE(form.EdtCallTime->text(), QString("2026-12-12 09:30:05"));
        QVERIFY(form.Timer1->isActive());
    }

    // The phone rings, the operator presses 下订单 and saves: the order carries the call's time and
    // the call is marked as ordered, in the grid and in CallInfo.
    void aCallBecomesAnOrderAndIsMarked() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        WriteKorvaneIni(db, "[TelCode]\r\nCom1=0571-1111\r\n");
        addCustomer(db, "C01", "13800138000", "");
        db.dm().ExecSql("Update CustInfo Set CustType = '01' where CustID = 'C01'");
        // One product row gives the order form's product combo an entry at index 0.
        db.dm().ExecSql("Insert into ProductInfo Values('纯净水','1',8,100,12.5,'')");
        TMainForm main;
        TCallForm* calls = Tabs().CallForm;
        {
            ModalCloser closer;
            calls->RegisterCall(1, "13800138000");
            QCOMPARE(closer.closed, QStringList{"TCustDetailForm"});
        }
        calls->BBtnOrder->click();
        QCOMPARE(main.PageControl1->currentWidget(), main.tsOrder);
        TOrderForm* order = Tabs().OrderForm;
        QCOMPARE(order->DTOrderDate->dateTime(), CallTime);
        QCOMPARE(order->EdtCustCode->text(), QString("C01"));
        // The clock moves on 90 seconds before saving, yet OrderDate stays the call's time, so the
        // date comes from the call and not from the clock.
        SetClock(CallTime.addSecs(90));
        order->cmbProductName->setCurrentIndex(0);
        order->ceOnePrice->setValue(12.5);
        order->ceCount->setValue(2);
        order->BBtnSave->click();
        QVERIFY2(msgs->shown.empty(), qPrintable(msgs->texts().join('\n')));
        QCOMPARE(db.scalar("Select OrderDate from Orders"), QString("2026-12-12 09:30:05"));
        // 12.5 each times 2 is 25.
        QCOMPARE(db.scalar("Select TotalPrice from Orders"), QString("25"));
        QCOMPARE(db.scalar("Select HaveRegistered from CallInfo where CallTel = '13800138000'"),
                 QString("-1"));
        QVERIFY(calls->GridDataSet.yesNo(0, "HaveRegistered"));
    }
};

// QTEST_MAIN, not the GUI-less form, because the test builds widgets.
QTEST_MAIN(TestCallForm)
#include "tst_callform.moc"
