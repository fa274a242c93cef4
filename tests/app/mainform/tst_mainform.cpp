/*
 * Exercises the main window through Qt Test. Each slot builds a fresh test database, constructs
 * TMainForm and usually drives the modal logon dialog through LogonAnswer, then checks menus,
 * tabs, status panels, drawing and the rows logged on exit. init resets the shared application
 * state and pins the clock before every slot, so logged times and the clock panel text are
 * predictable. Windows the form opens modally run their own event loops, so timers answer or close
 * them from inside those loops; otherwise the test would block. The anonymous-namespace helpers
 * collect menu item names, the enabled subset of a fixed list of rights-gated items, and exit rows
 * from the log table.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "appstate.h"
#include "callerid/tcallform.h"
#include "clock.h"
#include "config/appdir.h"
#include "config/korvanesettings.h"
#include "customers/tcustform.h"
#include "mainform/menubarstyle.h"
#include "mainform/pagecontrol.h"
#include "mainform/statuspanels.h"
#include "mainform/tabwindows.h"
#include "mainform/tmainform.h"
#include "messages.h"
#include "sales/torderdetailform.h"
#include "sales/torderform.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "ui/logon/tlogonform.h"

namespace {

// These tests log on with the default accounts for other reasons than the offer to change a default
// password: it counts as made, until a test takes that back.
void countPasswordOfferAsMade() {
    // The value is a list of user names, each ended by a semicolon. The default-password test
    // shows a single asked user stored as "admin;". Listing admin here keeps the change-password
    // question out of the scripted messages that other tests expect to be empty.
    KorvaneIniFile().writeString("LogonInfo", "DefaultPwdAsked", "admin;Boss;");
}

// Answers the modal logon dialog from inside its own event loop.
class LogonAnswer : public QObject {
public:
    // The timer polls every 10 ms because the dialog only appears once the form starts its logon
    // after show(). Create this object before showing the form so the polling runs inside the
    // dialog's modal loop. Constructing it rewrites the asked-users key, so a test that wants the
    // question must delete that key afterwards.
    LogonAnswer(QString user, QString password, bool cancel = false)
        : user_(std::move(user)), password_(std::move(password)), cancel_(cancel) {
        countPasswordOfferAsMade();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, &LogonAnswer::answer);
        timer_.start();
    }
    // Runs `look` while the logon dialog is up, then answers it.
    LogonAnswer(QString user, QString password, std::function<void()> look)
        : user_(std::move(user)), password_(std::move(password)), cancel_(false), look_(std::move(look)) {
        countPasswordOfferAsMade();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, &LogonAnswer::answer);
        timer_.start();
    }
    // True once a logon dialog was found and answered, whether by OK or cancel. It says nothing
    // about whether the logon succeeded.
    bool answered() const { return answered_; }

private:
    // Ticks that find no modal widget, or a modal widget that is not a TLogonForm, do nothing and
    // wait for the next tick.
    void answer() {
        auto* dialog = qobject_cast<TLogonForm*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopping first means a later tick, for instance in a loop started by the click, cannot
        // answer the same or a following dialog again.
        timer_.stop();
        answered_ = true;
        // The callback sees the dialog still up and the form not yet logged on. drawnLook samples
        // the menu bar at this point.
        if (look_)
            look_();
        if (cancel_) {
            dialog->BBtnCancel->click();
            return;
        }
        // The name goes in as edit text, so names missing from the history list still work.
        // Surrounding blanks are passed through unchanged, as the " admin " tests rely on.
        dialog->cmbUser->setEditText(user_);
        dialog->EdtPwd->setText(password_);
        dialog->BBtnOK->click();
    }
    QTimer timer_;
    QString user_, password_;
    bool cancel_;
    std::function<void()> look_;
    bool answered_ = false;
};

// Separators become "-" so comparisons cover the layout as well as the items. A submenu entry
// shows under its menu action's objectName, as MiDeviceInfo does in the system menu.
QStringList itemNames(QMenu* menu) {
    QStringList names;
    for (QAction* action : menu->actions())
        names << (action->isSeparator() ? QString("-") : action->objectName());
    return names;
}

// The result keeps the order of this fixed list of 22 names, not the menu order, so expected lists
// in the data rows must follow it. All 22 means every right is granted.
QStringList enabledItems(TMainForm& form) {
    QStringList names;
    for (const char* name :
         {"MiPrintSetup", "MiChangePwd", "MiUser",    "MiDeviceInfo", "MiSetSystem", "MiSrcLog",
          "MiProduct",    "MiEmployee",  "MiParam",   "MiSendWater",  "MiNewCust",   "MiBuy",
          "MiSrcSale",    "MiOverTime",  "MiSrcCust", "MiSrcBill",    "MiSrcCall",   "MiSrcPrt",
          "MiSrcHistory", "MiSrcSalary", "MiAccIO",   "MiSrcAcc"}) {
        if (form.menuItem(name)->isEnabled())
            names << name;
    }
    return names;
}

// Each matching row comes back as its three fields joined by '|', and rows are joined by ';'. A
// cancelled logon gives "…||", with an empty user and memo. No rows gives an empty string.
QString exitEntries(TestDatabase& db) {
    return db.sortedRows("Select InfoDate, InfoUser, InfoMemo from LogInfo where InfoText = '退出系统'")
        .join(';');
}

}  // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    // Resetting App() keeps rights, CanModifyOrder and menu widths from an earlier slot's logon
    // out of this one. The fixed clock time is the one that the exit-row and time-panel assertions
    // expect.
    void init() {
        App() = AppState();
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }

    void beforeLogonEverythingIsDisabledAndHidden() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TMainForm form;
        QCOMPARE(form.windowTitle(), QString("主界面"));
        QCOMPARE(itemNames(form.MiSystem),
                 (QStringList{"MiPrintSetup", "MiChangePwd", "MiUser", "-", "MiDeviceInfo", "MiSetSystem",
                              "MiSrcLog", "-", "MiQuit"}));
        QCOMPARE(itemNames(form.MiDeviceInfo), (QStringList{"MIComAndUSB", "MIUsbToCom", "MISipLine"}));
        QCOMPARE(itemNames(form.MiInit), (QStringList{"MiProduct", "MiEmployee", "-", "MiParam"}));
        QCOMPARE(itemNames(form.MiSearch),
                 (QStringList{"MiSrcSale", "MiOverTime", "-", "MiSrcCust", "MiSrcBill", "MiSrcCall", "-",
                              "MiSrcPrt", "MiSrcHistory", "MiSrcSalary"}));
        QCOMPARE(itemNames(form.PopupMenu1),
                 (QStringList{"PiSaleWater", "-", "N2", "N3", "N4", "-", "PiQuit"}));
        QStringList topLevel;
        for (QAction* action : form.menuBar()->actions()) {
            topLevel << action->objectName() + "=" + action->text();
            QVERIFY(!action->isEnabled());
        }
        // The texts keep their trailing blanks, and the comparison checks them exactly.
        QCOMPARE(topLevel, (QStringList{"MiSystem=系统        ", "MiInit=设置    ", "MiServer=业务    ",
                                        "MiSearch=查询        ", "MiAccount=帐务", "MiHelp=帮助        "}));
        QCOMPARE(enabledItems(form), QStringList{});
        // Quit, about and help contents stay usable before logon, even though their top-level
        // menus are disabled.
        QVERIFY(form.MiQuit->isEnabled() && form.MiAbout->isEnabled() && form.MiHContent->isEnabled());
        QVERIFY(form.Panel4->isHidden() && form.PageControl1->isHidden() && form.StatusBar1->isHidden());
        QVERIFY(msgs->texts().isEmpty());
    }

    void tabWindowsFillTheirSheets() {
        TestDatabase db;
        TMainForm form;
        // Constructing the form reparents the three shared tab windows into their sheets.
        QCOMPARE(Tabs().CallForm->parentWidget(), form.tsCall);
        QCOMPARE(Tabs().OrderForm->parentWidget(), form.tsOrder);
        QCOMPARE(Tabs().CustForm->parentWidget(), form.tsCustom);
        QCOMPARE(Tabs().CallForm->windowTitle(), QString("来电信息窗体"));
        QCOMPARE(Tabs().OrderForm->windowTitle(), QString("订单信息"));
        QCOMPARE(Tabs().CustForm->windowTitle(), QString("客户信息"));
        QStringList tabs;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            tabs << form.PageControl1->widget(i)->objectName() + "=" + form.PageControl1->tabText(i);
        QCOMPARE(tabs,
                 (QStringList{"tsCall=来电信息", "tsOrder=订单信息", "tsCustom=客户信息", "tsTest=测试页"}));
        QCOMPARE(form.PageControl1->tabPosition(), QTabWidget::South);
        QCOMPARE(form.Button1->text(), QString("保存文件"));
    }

    void logonEnablesMenusShowsFrameAndHidesTestTab() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TMainForm form;
        // The blanks around the name test trimming: the user panel shows the bare name, while the
        // history keeps the blanks.
        LogonAnswer answer(" admin ", "admin");
        form.show();
        QTRY_VERIFY(form.PageControl1->isVisible());
        QVERIFY(answer.answered());
        QCOMPARE(form.windowTitle(), QString("Korvane送水管理系统----主界面"));
        for (QAction* action : form.menuBar()->actions())
            QVERIFY(action->isEnabled());
        // 22 is the full list in enabledItems, so admin holds every gated right.
        QCOMPARE(enabledItems(form).size(), 22);
        QVERIFY(App().CanModifyOrder);
        QVERIFY(form.Panel4->isVisible() && form.ToolBar1->isVisible() && form.StatusBar1->isVisible());
        QCOMPARE(form.StatusBar1->panelText(TStatusPanels::UserPanel), QString("当前用户：admin"));
        QCOMPARE(form.PageControl1->currentWidget(), form.tsCall);
        // Index 3 is the test sheet, which stays hidden unless diagnostic logging is switched on.
        QVERIFY(!form.PageControl1->isTabVisible(3));
        QVERIFY(msgs->texts().isEmpty());
        // Stored with its blanks; the INI reader trims the value as a whole.
        QCOMPARE(ReadLogonHistory().Users, QString("admin ;"));
    }

    // A fresh shop's first logon with admin/admin: once the main window is set up, the question.
    void aLogonWithTheDefaultPasswordOffersToChangeIt() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TMainForm form;
        LogonAnswer answer("admin", "admin");
        // This must follow the LogonAnswer construction, which rewrites the key and would
        // otherwise suppress the question.
        QVERIFY(KorvaneIniFile().deleteKey("LogonInfo", "DefaultPwdAsked"));
        form.show();
        QTRY_VERIFY(!msgs->texts().isEmpty());
        QCOMPARE(msgs->texts(), QStringList{"用户admin还在用初始密码，别人也能用它登录。是否现在修改密码？"});
        QVERIFY(form.PageControl1->isVisible());
        // After asking, the user is recorded in the key, so the question is not repeated for
        // admin.
        QCOMPARE(KorvaneIniFile().readString("LogonInfo", "DefaultPwdAsked"), QString("admin;"));
    }

    void diagnosticsShowTheTestTab() {
        TestDatabase db;
        // The blanks around 1 show that the setting is trimmed before it is read as switched on.
        QVERIFY(KorvaneIniFile().writeString("Logs", "Write", " 1 "));
        TMainForm form;
        LogonAnswer answer("admin", "admin");
        form.show();
        QTRY_VERIFY(form.PageControl1->isVisible());
        QVERIFY(form.PageControl1->isTabVisible(3));
    }

    // An auth string is semicolon-separated groups of 0/1 flags. Group one covers print setup,
    // change password, users, device info, system settings and log query. Group two covers
    // products, employees and parameters. Group three covers send water, new customer, buy, and a
    // fourth flag that grants CanModifyOrder. Group four follows the eight search items. Group
    // five covers the ledger and profit query. For example, "1001" in group three enables
    // MiSendWater and sets CanModifyOrder. Missing groups or flags count as 0, which is why "1"
    // alone enables only MiPrintSetup.
    void rightsGateTheMenuItems_data() {
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<bool>("canModifyOrder");
        QTest::newRow("customer and bill query")
            << "000000;000;0000;0011;" << QStringList{"MiSrcCust", "MiSrcBill"} << false;
        QTest::newRow("single 1") << "1" << QStringList{"MiPrintSetup"} << false;
        QTest::newRow("four groups") << "010000;001;1001;00000001;"
                                     << QStringList{"MiChangePwd", "MiParam", "MiSendWater", "MiSrcSalary"}
                                     << true;
        QTest::newRow("account group")
            << "000000;000;0000;00000000;11;" << QStringList{"MiAccIO", "MiSrcAcc"} << false;
        QTest::newRow("empty") << " " << QStringList{} << false;
    }
    void rightsGateTheMenuItems() {
        QFETCH(QString, auth);
        QFETCH(QStringList, enabled);
        QFETCH(bool, canModifyOrder);
        TestDatabase db;
        // The auth string is spliced into the insert as given, including the lone blank of the
        // empty row.
        db.dm().ExecSql(
            "Insert into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) Values('li','','lp','" + auth +
            "')");
        TMainForm form;
        LogonAnswer answer("li", "lp");
        form.show();
        QTRY_VERIFY(form.PageControl1->isVisible());
        QCOMPARE(enabledItems(form), enabled);
        QCOMPARE(App().CanModifyOrder, canModifyOrder);
        // The system and account top-level menus are enabled for any logged-on user, whatever the
        // rights.
        QVERIFY(form.MiSystem->menuAction()->isEnabled() && form.MiAccount->menuAction()->isEnabled());
    }

    // The user holds only the print-setup right, so the four items driven here are disabled. The
    // checks show that the toolbar buttons and the tray menu still run them.
    void toolbarAndTrayRunItemsTheRightsLeaveDisabled() {
        TestDatabase db;
        db.dm().ExecSql(
            "Insert into UserInfo (UserName, UserDesc, LogonPwd, UserAuth) Values('li','','lp','1;')");
        TMainForm form;
        LogonAnswer answer("li", "lp");
        form.show();
        QTRY_VERIFY(form.PageControl1->isVisible());
        // The windows the items open (送水 the order window, the others the query windows) are closed
        // from inside their modal loops as soon as they show.
        QStringList ran;
        QTimer closer;
        closer.setInterval(10);
        // Only the order detail window's title is recorded. Any other modal window is just closed.
        connect(&closer, &QTimer::timeout, this, [&ran] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* order = qobject_cast<TOrderDetailForm*>(modal)) {
                ran << order->windowTitle();
                order->reject();
            } else if (modal) {
                modal->close();
            }
        });
        closer.start();
        for (QAction* item : {form.MiSendWater, form.MiSrcCust, form.MiSrcBill, form.MiSrcCall}) {
            QVERIFY(!item->isEnabled());
            // This handler is connected after the form's own, so the form's handler has already
            // run its modal window to the end. That is why the order window's title is recorded
            // before MiSendWater.
            connect(item, &QAction::triggered, this, [&ran, item] { ran << item->objectName(); });
        }
        for (QToolButton* button : {form.tbSaleWater, form.tbCustSrc, form.tbBillSrc, form.tbCallSrc})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(ran, (QStringList{"订单明细", "MiSendWater", "MiSrcCust", "MiSrcBill", "MiSrcCall"}));

        ran.clear();
        for (QAction* item : {form.PiSaleWater, form.N2, form.N3, form.N4}) {
            // Hiding before each trigger shows that every tray item brings the window back.
            form.hide();
            item->trigger();
            QVERIFY(form.isVisible());  // restored first
        }
        QCOMPARE(ran, (QStringList{"订单明细", "MiSendWater", "MiSrcCust", "MiSrcBill", "MiSrcCall"}));
    }

    void cancelledLogonEndsWithoutQuestionAndLogsAnEmptyUser() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        auto form = std::make_unique<TMainForm>();
        LogonAnswer answer("", "", true);
        form->show();
        QTRY_VERIFY(answer.answered());
        QTRY_VERIFY(!form->isVisible());
        // Destroying the form is what writes the exit row. With a cancelled logon it has no user,
        // and no logon row exists.
        form.reset();
        QVERIFY(msgs->texts().isEmpty());
        QCOMPARE(exitEntries(db), QString("2026-12-12 09:30:00||"));
        QCOMPARE(db.scalar("Select count(*) as n from LogInfo where InfoText = '登录系统'"), QString("0"));
    }

    void closingAsksAndOnlyYesEndsWithTheExitEntry() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        auto form = std::make_unique<TMainForm>();
        LogonAnswer answer(" admin ", "admin");
        form->show();
        QTRY_VERIFY(form->PageControl1->isVisible());
        // answers scripts the reply to the next yes/no question. No keeps the window open; yes
        // hides it.
        msgs->answers = {false};
        form->MiQuit->trigger();
        QVERIFY(form->isVisible());
        msgs->answers = {true};
        form->PiQuit->trigger();
        QVERIFY(!form->isVisible());
        QCOMPARE(msgs->texts(), (QStringList{"是否退出系统?", "是否退出系统?"}));
        // Hiding the window writes nothing yet. The exit row appears only when the form is
        // destroyed, stamped with the clock at that moment.
        QCOMPARE(exitEntries(db), QString());
        SetClock(QDateTime(QDate(2026, 12, 12), QTime(18, 0, 5)));
        form.reset();
        QCOMPARE(exitEntries(db), QString("2026-12-12 18:00:05|admin|"));
    }

    void missingKorvaneIniKeepsTheCaptionAndLogonFollows() {
        TestDatabase db;
        // Without the INI file the caption stays at its default, a message reports the missing
        // file, and QuitMenuWidth is 0 instead of the 100 seen when the file exists.
        QVERIFY(QFile::remove(AppFilePath("Korvane.ini")));
        ScriptedMessagesGuard msgs;
        TMainForm form;
        LogonAnswer answer("admin", "admin");
        form.show();
        QTRY_VERIFY(form.PageControl1->isVisible());
        QCOMPARE(form.windowTitle(), QString("主界面"));
        QCOMPARE(msgs->texts().first(), QString("应用程序目录下缺少Korvane.ini文件！"));
        QCOMPARE(App().QuitMenuWidth, 0);
    }

    void statusPanelsAndClock() {
        TestDatabase db;
        TMainForm form;
        LogonAnswer answer("admin", "admin");
        form.resize(1000, 600);
        form.show();
        QTRY_VERIFY(form.StatusBar1->isVisible());
        // Fixed widths of 120 for the user panel and 180 for the time panel leave the text panel
        // the bar width minus 300. At 1000 wide, that is 700 less any frame.
        QCOMPARE(form.StatusBar1->panelRect(TStatusPanels::UserPanel).width(), 120);
        QCOMPARE(form.StatusBar1->panelRect(TStatusPanels::TimePanel).width(), 180);
        QCOMPARE(form.StatusBar1->panelRect(TStatusPanels::TextPanel).width(),
                 form.StatusBar1->width() - 300);
        // The time panel shows the clock's time followed by the weekday. Moving the clock changes
        // the text on a later refresh, so QTRY waits for it.
        QTRY_COMPARE(form.StatusBar1->panelText(TStatusPanels::TimePanel),
                     QString("2026-12-12 09:30:00 星期六"));
        SetClock(QDateTime(QDate(2026, 12, 13), QTime(7, 0, 1)));
        QTRY_COMPARE(form.StatusBar1->panelText(TStatusPanels::TimePanel),
                     QString("2026-12-13 07:00:01 星期日"));
        const MessageText text("  共有 3 条来电  ");
        // The message handler returns 1, and the text panel shows the text with its outer blanks
        // trimmed.
        QCOMPARE(sendMessage(&form, WM_SETSTATUSTEXT, 0, text.param()), qintptr(1));
        QCOMPARE(form.StatusBar1->panelText(TStatusPanels::TextPanel), QString("共有 3 条来电"));
    }

    void customerTabListsAtCreationAndCountsWhenChosen() {
        TestDatabase db;
        db.dm().ExecSql("Insert into CustInfo (CustID, ContactTel, UnPayAmt) Values ('C1', '1', 5)");
        db.dm().ExecSql("Insert into CustInfo (CustID, ContactTel) Values ('C2', '2')");
        TMainForm form;
        // The customer window lists its rows when the form is built, before any logon, and the
        // first row is current.
        QCOMPARE(Tabs().CustForm->GridDataSet.recordCount(), 2);
        QCOMPARE(Tabs().CustForm->CurrentCustomerID(), QString("C1"));
        LogonAnswer answer("admin", "admin");
        form.show();
        QTRY_VERIFY(form.StatusBar1->isVisible());
        form.PageControl1->setCurrentWidget(form.tsCustom);
        // C1 has an unpaid amount of 5 and C2 has none, which gives 2 customers with 1 owing. The
        // text is set when the customer sheet is chosen.
        QCOMPARE(form.StatusBar1->panelText(TStatusPanels::TextPanel),
                 QString("客户窗体：2条客户信息,其中1条有欠费情况"));
    }

    void menuBarItemsAreEightyWideAndHelpFillsTheRest() {
        TestDatabase db;
        TMainForm form;
        // This is read right after construction, from the settings the form loaded.
        QCOMPARE(App().QuitMenuWidth, 100);
        LogonAnswer answer("admin", "admin");
        form.resize(1400, 700);
        form.show();
        QTRY_VERIFY(form.StatusBar1->isVisible());
        QMenuBar* bar = form.menuBar();
        QTRY_COMPARE(bar->actionGeometry(form.MiHelp->menuAction()).width(),
                     HelpMenuWidth(bar->width(), 100));
        for (QMenu* menu : {form.MiSystem, form.MiInit, form.MiServer, form.MiSearch, form.MiAccount})
            QCOMPARE(bar->actionGeometry(menu->menuAction()).width(), 80);
    }

    // What start-up did to the data folder is told when the status bar appears, after the call count.
    void theStartupNoteShowsWithTheStatusBar() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TMainForm form;
        const QString note =
            QStringLiteral("数据文件夹/srv/Korvane原来其他用户也能读取，已改为只有本用户能读写（3项）");
        form.SetStartupNote(note);
        // Calling FormLogonOK directly skips the dialog. The note replaces the text panel content,
        // and no message box appears.
        form.FormLogonOK();
        QCOMPARE(form.StatusBar1->panelText(TStatusPanels::TextPanel), note);
        QVERIFY(msgs->texts().isEmpty());
    }

    void menuItemsOpenTheirWindows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("user") << "MiUser"
                              << "用户信息管理";
        QTest::newRow("password") << "MiChangePwd"
                                  << "修改密码";
        QTest::newRow("system information") << "MiSetSystem"
                                            << "设置系统信息";
        QTest::newRow("products") << "MiProduct"
                                  << "产品信息";
        QTest::newRow("employees") << "MiEmployee"
                                   << "员工信息";
        QTest::newRow("parameters") << "MiParam"
                                    << "参数信息";
        QTest::newRow("ledger") << "MiAccIO"
                                << "费用信息";
        QTest::newRow("profit query") << "MiSrcAcc"
                                      << "盈亏查询";
        // The about window is titled with the caption the form shows after logon.
        QTest::newRow("about, titled with the program's caption") << "MiAbout"
                                                                  << "Korvane送水管理系统";
        QTest::newRow("help") << "MiHContent"
                              << "帮助";
        QTest::newRow("new customer") << "MiNewCust"
                                      << "客户信息明细";
        const QList<QPair<const char*, const char*>> queries = {
            {"MiSrcCust", "客户查询"},       {"MiSrcBill", "单据明细查询"}, {"MiSrcCall", "来电查询"},
            {"MiSrcSale", "送水查询"},       {"MiOverTime", "超期查询"},    {"MiSrcPrt", "销售查询"},
            {"MiSrcSalary", "工资信息统计"}, {"MiSrcHistory", "查询历史"},  {"MiSrcLog", "查询日志"}};
        for (const auto& [item, window] : queries)
            QTest::newRow(item) << item << window;
    }
    void menuItemsOpenTheirWindows() {
        QFETCH(QString, item);
        QFETCH(QString, window);
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TMainForm form;
        LogonAnswer answer("admin", "admin");
        form.show();
        QTRY_VERIFY(form.PageControl1->isVisible());
        QString opened;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // A window with an empty title is identified by its objectName instead.
                opened = modal->windowTitle().isEmpty() ? modal->objectName() : modal->windowTitle();
                // Stopping at the first modal window keeps the timer from closing anything that
                // opens later. The final check confirms that no modal window is left.
                closer.stop();
                modal->close();
            }
        });
        closer.start();
        form.menuItem(item)->trigger();
        QCOMPARE(opened, window);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void drawnLook() {
        TestDatabase db;
        TMainForm form;
        const QColor blue(76, 126, 206);
        QMenuBar* bar = form.menuBar();
        QColor beforeLogon;
        LogonAnswer answer("admin", "admin", [&] {
            const QRect system = bar->actionGeometry(form.MiSystem->menuAction());
            // 13 pixels right of the item's left edge on its centre line falls on the item's
            // picture. Before logon the item is disabled and draws none, so the blue background
            // shows through.
            beforeLogon = bar->grab().toImage().pixelColor(system.left() + 5 + 8, system.center().y());
        });
        form.resize(1000, 600);
        form.show();
        QTRY_VERIFY(form.PageControl1->isVisible());
        QCOMPARE(beforeLogon, blue);  // disabled: no picture
        const QRect system = bar->actionGeometry(form.MiSystem->menuAction());
        const QPoint iconCentre(system.left() + 5 + 8, system.center().y());
        const QImage barImage = bar->grab().toImage();
        QVERIFY(barImage.pixelColor(iconCentre) != blue);
        // The item's top-right corner and the bar's far right, past the help item, both show the
        // blue background.
        QCOMPARE(barImage.pixelColor(system.right() - 2, system.top() + 2), blue);
        QCOMPARE(barImage.pixelColor(bar->width() - 2, system.top() + 2), blue);

        const QImage status = form.StatusBar1->grab().toImage();
        // Just past the left panel's width and near the bottom edge, the status bar shows the same
        // blue.
        QCOMPARE(status.pixelColor(TStatusPanels::LeftWidth + 5, status.height() - 3), blue);

        QTabBar* tabs = form.PageControl1->tabBar();
        const QImage tabImage = tabs->grab().toImage();
        QCOMPARE(tabImage.pixelColor(tabs->tabRect(0).topLeft() + QPoint(4, 4)), blue);
        // The current tab is drawn blue and other tabs grey. Making tab 1 current turns it blue.
        QCOMPARE(tabImage.pixelColor(tabs->tabRect(1).topLeft() + QPoint(4, 4)), QColor(192, 192, 192));
        form.PageControl1->setCurrentIndex(1);
        QCOMPARE(tabs->grab().toImage().pixelColor(tabs->tabRect(1).topLeft() + QPoint(4, 4)), blue);
    }

    void toolbarButtons() {
        TestDatabase db;
        TMainForm form;
        QStringList buttons;
        for (QToolButton* button : {form.tbSaleWater, form.tbCustSrc, form.tbBillSrc, form.tbCallSrc}) {
            buttons << button->objectName() + "=" + button->text();
            // Every toolbar button is 65 by 52 with a 32 by 32 icon.
            QCOMPARE(button->size(), QSize(65, 52));
            QCOMPARE(button->iconSize(), QSize(32, 32));
        }
        QCOMPARE(buttons, (QStringList{"tbSaleWater=送水", "tbCustSrc=客户查询", "tbBillSrc=单据查询",
                                       "tbCallSrc=来电查询"}));
        QCOMPARE(form.Panel3->width(), 180);
    }

    void withoutTrayMinimizingBehavesAsUsualAndTrayClickOrNewCallRestores() {
        // Only meaningful without a system tray. With a tray, minimizing behaves differently.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a tray");
        TestDatabase db;
        TMainForm form;
        LogonAnswer answer("admin", "admin");
        form.show();
        QTRY_VERIFY(form.StatusBar1->isVisible());
        form.showMinimized();
        QCoreApplication::processEvents();
        // With no tray, minimizing creates no tray icon and leaves the window visible.
        QVERIFY(!form.trayIcon());
        QVERIFY(form.isVisible());
        form.hide();
        // A left-button-up tray notification restores the window even when no tray icon exists,
        // and it is not left minimized.
        sendMessage(&form, WM_NID, 1, WM_LBUTTONUP);
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());

        // A new call brings the window out and opens the call tab.
        form.PageControl1->setCurrentWidget(form.tsOrder);
        form.hide();
        sendMessage(&form, WM_NEWCALL, 1);
        QVERIFY(form.isVisible());
        QCOMPARE(form.PageControl1->currentWidget(), form.tsCall);
        // A new-call message only switches views. It adds no CallInfo row.
        QCOMPARE(db.count("CallInfo"), 0);
    }

    void saveFileWritesTheMemoLines() {
        TestDatabase db;
        ScriptedMessagesGuard msgs;
        TMainForm form;
        form.Memo1->setPlainText("来电 13800138000\nline 2");
        const QString path = TestDatabase::appDir() + "/memo.txt";
        // fileAnswers scripts the path for the next file dialog. When no answer is scripted, the
        // dialog counts as cancelled.
        msgs->fileAnswers = {path};
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The memo is saved in GBK with a newline after every line, including the last.
        QCOMPARE(QStringDecoder("GBK").decode(file.readAll()), QString("来电 13800138000\nline 2\n"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);  // cancelled: nothing happens
        // Both clicks showed a file dialog, and each recorded dialog has the same kind and the
        // button's title.
        QCOMPARE(msgs->shown.size(), size_t(2));
        for (const auto& shown : msgs->shown)
            QCOMPARE(shown.kind + shown.title, QString("open保存文件"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets and modal loops need, then runs every
// private slot, calling init before each one.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
