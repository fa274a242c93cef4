/*
 * Builds the main window and runs its life. The constructor creates the menus, toolbar, tray menu,
 * status panels and tab sheets, wires them up, and hides the working area until logon. The first
 * show starts the logon through a TLogonCarrier; FormLogonOK then enables menus by rights, shows
 * the sheets, opens the telephone ports and starts the daily backup. receiveMessage routes status
 * text, tray clicks, logon success and new calls to their handlers, and minimizing hides the
 * window to a tray icon where the desktop has a tray. The three tab forms are shared through
 * Tabs() and reset to null when the window is destroyed.
 */
#include "mainform/tmainform.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <utility>

#include "appstate.h"
#include "callerid/sip/tsiplineform.h"
#include "callerid/tcallform.h"
#include "callerid/teldevicemanager.h"
#include "callerid/telsettings.h"
#include "callerid/tsetdeviceform.h"
#include "callerid/tusbtocomform.h"
#include "clock.h"
#include "config/korvanesettings.h"
#include "config/sysinfoform.h"
#include "customers/tcustdetailform.h"
#include "customers/tcustform.h"
#include "data/backup/dailybackup.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "mainform/aboutform.h"
#include "mainform/pagecontrol.h"
#include "mainform/statuspanels.h"
#include "mainform/tabwindows.h"
#include "mainform/tmanualform.h"
#include "mainform/traytip.h"
#include "queries/tbillsumform.h"
#include "queries/tcallsumform.h"
#include "queries/tcustsumform.h"
#include "queries/tsalarysumform.h"
#include "queries/tsalesumform.h"
#include "queries/tserversumform.h"
#include "queries/tsrchistoryform.h"
#include "queries/tsrclogform.h"
#include "queries/tupdatesumform.h"
#include "resources/icons.h"
#include "sales/taccioform.h"
#include "sales/tbuydetailform.h"
#include "sales/torderdetailform.h"
#include "sales/torderform.h"
#include "sales/tsrcaccform.h"
#include "ui/logon/logoncarrier.h"
#include "ui/logon/operatorlog.h"
#include "ui/masterdata/temployeeform.h"
#include "ui/masterdata/tparamform.h"
#include "ui/masterdata/tproductform.h"
#include "ui/messageservice.h"
#include "ui/programprinter.h"
#include "ui/users/tmodifypwddlg.h"
#include "ui/users/tuserform.h"

namespace {
const QString MainCaption = QStringLiteral("主界面");
// At 200 ms the seconds shown lag the clock by at most a fifth of a second.
constexpr int DateTimerIntervalMs = 200;
}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(MainCaption);
    setWindowIcon(IconOf(KorvaneIcon::Application));

    createMenus();
    createToolBar();
    createTrayMenu();
    // Created before the connection notice is installed and before createSheets, because both set
    // lambdas that dereference StatusBar1.
    StatusBar1 = new TStatusPanels(this);
    // The statement that waits for the server blocks the event loop: the note is painted at once.
    DataModule().setConnectionNotice([this](const QString& text) {
        StatusBar1->setPanelText(TStatusPanels::TextPanel, text);
        StatusBar1->repaint();
    });
    // Runs after createToolBar because it connects to Panel3, which createToolBar creates.
    createSheets();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Top to bottom: toolbar strip, status bar, then the tabs, whose stretch of 1 takes all the
    // spare height.
    layout->addWidget(Panel4);
    layout->addWidget(StatusBar1);
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);

    TimerShowDate = new QTimer(this);
    TimerShowDate->setObjectName(QStringLiteral("TimerShowDate"));
    TimerShowDate->setInterval(DateTimerIntervalMs);
    // Called once by hand so the time panel has its text before the first timeout.
    TimerShowDateTimer();
    TimerShowDate->start();

    // Must follow createMenus, createToolBar, createTrayMenu and createSheets, since it connects
    // the pointers they set.
    connectActions();
    LoadQuitMenuWidth();

    // Kept hidden until FormLogonOK shows them after a successful logon.
    Panel4->hide();
    PageControl1->hide();
    StatusBar1->hide();
}

TMainForm::~TMainForm() {
    // A DatabaseError here is caught inside writeExitEntry, so none leaves the destructor.
    writeExitEntry();
    // The empty notice stops the data module from calling the lambda that uses StatusBar1 once
    // this window is gone.
    DataModule().setConnectionNotice({});
    // Afterwards other windows see null pointers instead of the tab forms, which are deleted with
    // their parent sheets.
    Tabs() = TabWindows();
}

void TMainForm::createSheets() {
    PageControl1 = new TPageControl(this);
    // Every sheet gets a zero-margin vertical layout; later code adds the forms to it, and the
    // cast near the end of this method relies on it.
    const auto addSheet = [this](const QString& name) {
        auto* sheet = new QWidget(PageControl1);
        sheet->setObjectName(name);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        PageControl1->addTab(sheet, SheetCaption(name));
        return sheet;
    };
    tsCall = addSheet(QStringLiteral("tsCall"));
    tsOrder = addSheet(QStringLiteral("tsOrder"));
    tsCustom = addSheet(QStringLiteral("tsCustom"));
    tsTest = addSheet(QStringLiteral("tsTest"));

    // Each form is parented to its sheet and placed in that sheet's layout below. The Tabs()
    // pointers are set here, before InitCustomerTab and InitOrderTab run.
    Tabs().CallForm = new TCallForm(tsCall);
    Tabs().OrderForm = new TOrderForm(tsOrder);
    Tabs().CustForm = new TCustForm(tsCustom);
    tsCall->layout()->addWidget(Tabs().CallForm);
    // With Panel3 as the context object, the connection ends if the label is destroyed. repaint
    // draws the number at once instead of at the next event-loop pass.
    connect(Tabs().CallForm, &TCallForm::callerNumberShown, Panel3, [this](const QString& number) {
        Panel3->setText(number);
        Panel3->repaint();
    });
    connect(Tabs().CallForm, &TCallForm::orderFromCallRequested, this, &TMainForm::OrderFromCall);
    tsOrder->layout()->addWidget(Tabs().OrderForm);
    tsCustom->layout()->addWidget(Tabs().CustForm);
    Tabs().CustForm->InitCustomerTab();
    Tabs().OrderForm->InitOrderTab();

    Memo1 = new QPlainTextEdit(tsTest);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Button1 = new QPushButton(QStringLiteral("保存文件"), tsTest);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    tsTest->layout()->addWidget(Memo1);
    // Memo1 is handed to the device manager, and its SIP line status text is shown in the middle
    // status panel.
    TelDevices = new TTelDeviceManager(this, Memo1, this);
    connect(TelDevices, &TTelDeviceManager::sipLineStatus, this,
            [this](const QString& text) { StatusBar1->setPanelText(TStatusPanels::TextPanel, text); });
    // The cast holds because addSheet gave tsTest a QVBoxLayout; added after Memo1, the button row
    // sits below it.
    static_cast<QVBoxLayout*>(tsTest->layout())->addLayout(buttons);
}

void TMainForm::connectActions() {
    connect(TimerShowDate, &QTimer::timeout, this, &TMainForm::TimerShowDateTimer);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::PageControl1Change);
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);

    // close() goes through closeEvent, which asks before quitting.
    connect(MiQuit, &QAction::triggered, this, &QWidget::close);
    connect(MiSendWater, &QAction::triggered, this, &TMainForm::MiSendWaterClick);
    connect(MiBuy, &QAction::triggered, this, &TMainForm::MiBuyClick);
    connect(MIComAndUSB, &QAction::triggered, this, [this] { ShowSetDeviceForm(this); });
    connect(MIUsbToCom, &QAction::triggered, this, [this] { ShowUsbToComForm(this); });
    // The SIP form gets the device manager's line object, so createSheets must have run before
    // this connection is used.
    connect(MISipLine, &QAction::triggered, this, [this] { ShowSipLineForm(TelDevices->sipLine(), this); });
    connect(MiAbout, &QAction::triggered, this, [this] { ShowAbout(this); });
    connect(MiHContent, &QAction::triggered, this, [this] { ShowManual(this); });
    connect(MiPrintSetup, &QAction::triggered, this, &TMainForm::MiPrintSetupClick);
    connect(MiChangePwd, &QAction::triggered, this, [this] { ShowModifyPwd(this); });
    connect(MiUser, &QAction::triggered, this, [this] { ShowUserForm(this); });
    connect(MiSetSystem, &QAction::triggered, this, [this] { ShowSetSysInfoForm(this); });
    connect(MiProduct, &QAction::triggered, this, [this] { ShowProductForm(this); });
    connect(MiEmployee, &QAction::triggered, this, [this] { ShowEmployeeForm(this); });
    connect(MiParam, &QAction::triggered, this, [this] { ShowParamForm(this); });
    connect(MiNewCust, &QAction::triggered, this, [this] { ShowNewCustomer(this); });
    connect(MiAccIO, &QAction::triggered, this, [this] { ShowAccIOForm(this); });
    connect(MiSrcAcc, &QAction::triggered, this, [this] { ShowSrcAccForm(this); });
    connect(MiSrcCust, &QAction::triggered, this, [this] { OpenCustomerQuery(this); });
    connect(MiSrcBill, &QAction::triggered, this, [this] { OpenBillQuery(this); });
    connect(MiSrcCall, &QAction::triggered, this, [this] { OpenCallQuery(this); });
    connect(MiSrcSale, &QAction::triggered, this, [this] { OpenDeliveryQuery(this); });
    connect(MiOverTime, &QAction::triggered, this, [this] { OpenOverdueQuery(this); });
    connect(MiSrcPrt, &QAction::triggered, this, [this] { OpenSalesQuery(this); });
    connect(MiSrcSalary, &QAction::triggered, this, [this] { OpenSalaryQuery(this); });
    connect(MiSrcHistory, &QAction::triggered, this, [this] { OpenOrderHistory(this); });
    connect(MiSrcLog, &QAction::triggered, this, [this] { OpenLogQuery(this); });

    // The toolbar and the tray menu run a menu item's action even where the operator's rights leave the
    // item disabled: they emit its signal, which trigger() would not do for a disabled item.
    const auto runs = [this](QToolButton* button, QAction* menuAction) {
        connect(button, &QToolButton::clicked, this, [menuAction] { emit menuAction->triggered(false); });
    };
    runs(tbSaleWater, MiSendWater);
    runs(tbCustSrc, MiSrcCust);
    runs(tbBillSrc, MiSrcBill);
    runs(tbCallSrc, MiSrcCall);
    // The window is restored before the menu action runs, so a dialog parented to it opens over a
    // visible window; for PiQuit, the exit question then appears over the restored window.
    const auto restoreThen = [this](QAction* item, QAction* menuAction) {
        connect(item, &QAction::triggered, this, [this, menuAction] {
            RestoreFromTray();
            emit menuAction->triggered(false);
        });
    };
    restoreThen(PiSaleWater, MiSendWater);
    restoreThen(N2, MiSrcCust);
    restoreThen(N3, MiSrcBill);
    restoreThen(N4, MiSrcCall);
    restoreThen(PiQuit, MiQuit);
}

// Returns 1 for the four messages it handles and 0 for any other. For WM_NEWCALL, wParam carries
// the port and lParam the number's text; the other three use only lParam.
qintptr TMainForm::receiveMessage(int msg, qintptr wParam, qintptr lParam) {
    switch (msg) {
        case WM_SETSTATUSTEXT:
            StatusBar1->setPanelText(TStatusPanels::TextPanel, MessageText::read(lParam).trimmed());
            return 1;
        case WM_NID:
            WMNID(lParam);
            return 1;
        case WM_LOGONOK:
            FormLogonOK();
            return 1;
        case WM_NEWCALL:
            WMNewCall(static_cast<int>(wParam), MessageText::read(lParam));
            return 1;
        default:
            return 0;
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // firstShowing_ makes the rest run once; later shows, such as coming back from the tray, skip
    // it.
    if (!firstShowing_)
        return;
    firstShowing_ = false;
    // The title gains the application title only when LoadStartupSettings returns true; otherwise
    // it stays the bare caption.
    if (LoadStartupSettings())
        setWindowTitle(ApplicationTitle() + QStringLiteral("----") + MainCaption);
    logonCarrier_ = new TLogonCarrier(this);
    // A cancelled logon ends the program through EndProgram, without the exit question.
    connect(logonCarrier_, &TLogonCarrier::logonCancelled, this, &TMainForm::EndProgram);
    postMessage(logonCarrier_, WM_LOGON);
}

void TMainForm::FormLogonOK() {
    // Enabling the top-level menus' actions makes the menus openable; their items stay disabled
    // until EnableMenusByRights below turns on those the rights grant.
    for (QMenu* menu : {MiSystem, MiInit, MiServer, MiSearch, MiAccount, MiHelp})
        menu->menuAction()->setEnabled(true);
    MiQuit->setEnabled(true);
    Panel4->show();
    ToolBar1->show();
    StatusBar1->setPanelText(TStatusPanels::UserPanel,
                             QStringLiteral("当前用户：") + App().CurUserName.trimmed());
    PageControl1->show();
    PageControl1->setCurrentWidget(tsCall);
    StatusBar1->show();
    EnableMenusByRights();
    // The test sheet's tab is shown only while diagnostics are on.
    PageControl1->setTabVisible(PageControl1->indexOf(tsTest), App().diagnosticsOn());
    Tabs().CallForm->ShowCallCount();
    if (!startupNote_.isEmpty())
        StatusBar1->setPanelText(TStatusPanels::TextPanel, std::exchange(startupNote_, QString()));
    // The ports open only once the call tab is current and the status bar is visible.
    TelDevices->OpenTelPorts();
    startDailyBackup();
}

void TMainForm::startDailyBackup() {
    // The backup object is created and connected on the first logon only; later logons reuse it,
    // so the slot is not connected twice and each failure is reported once.
    if (!dailyBackup_) {
        dailyBackup_ = new DailyBackup(this);
        connect(dailyBackup_, &DailyBackup::failureToReport, this,
                [this](const QString& text) { StatusBar1->setPanelText(TStatusPanels::TextPanel, text); });
    }
    dailyBackup_->startAtLogon();
}

// Each message carries its own number, so calls that arrive together are all registered, in order.
void TMainForm::WMNewCall(int port, const QString& number) {
    // The window leaves the tray and shows the call tab even when the message registers no call.
    RestoreFromTray();
    PageControl1->setCurrentWidget(tsCall);
    // A box's message without a number names no call; the SIP line's is a caller who withheld his number,
    // shown and stored as a call without one.
    if (!number.trimmed().isEmpty() || port == SipLinePort)
        Tabs().CallForm->RegisterCall(port, number);
}

void TMainForm::TimerShowDateTimer() {
    // Each tick rewrites the time panel, and setPanelText repaints only that panel.
    StatusBar1->setPanelText(TStatusPanels::TimePanel, StatusDateTimeText(Now()));
}

void TMainForm::PageControl1Change(int index) {
    // The tab bar is repainted after each switch; the chosen tab's form then refreshes its count,
    // while the test sheet refreshes nothing.
    PageControl1->tabBar()->update();
    if (PageControl1->widget(index) == tsOrder)
        Tabs().OrderForm->ShowOrderCount();
    else if (PageControl1->widget(index) == tsCustom)
        Tabs().CustForm->ShowCustomerCount();
    else if (PageControl1->widget(index) == tsCall)
        Tabs().CallForm->ShowCallCount();
}

void TMainForm::OrderFromCall(const QDateTime& callTime, const QString& callerTel, const QString& custId) {
    Tabs().OrderForm->FillFromCall(callTime, callerTel, custId);
    PageControl1->setCurrentWidget(tsOrder);
}

void TMainForm::Button1Click() {
    const QString fileName =
        Messages().saveFileName(QStringLiteral("保存文件"), QString(), QStringLiteral("文本文件 (*.txt)"));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ShowInfo(QStringLiteral("文件保存失败：") + file.errorString());
        return;
    }
    // The memo's text plus a final newline is written as GBK; Text mode turns each newline into
    // the platform's line ending.
    QStringEncoder gbk("GBK");
    file.write(gbk.encode(Memo1->toPlainText() + QLatin1Char('\n')));
    // A failed flush is reported the same way as a failed open; the file closes when it goes out
    // of scope.
    if (!file.flush())
        ShowInfo(QStringLiteral("文件保存失败：") + file.errorString());
}

void TMainForm::MiPrintSetupClick() {
    // When accepted, the dialog changes the page setup of the printer object that ProgramPrinter()
    // returns.
    QPageSetupDialog dialog(&ProgramPrinter(), this);
    dialog.exec();
}

void TMainForm::WMNID(qintptr mouseMessage) {
    // A left-button release restores the window and a right-button release opens the tray menu at
    // the cursor; any other value is ignored.
    if (mouseMessage == WM_LBUTTONUP)
        RestoreFromTray();
    else if (mouseMessage == WM_RBUTTONUP)
        PopupMenu1->popup(QCursor::pos());
}

void TMainForm::RestoreFromTray() {
    // Clears only the minimized bit, so a window minimized from maximized comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Without a system tray, the window stays an ordinary minimized window.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        QSystemTrayIcon::isSystemTrayAvailable()) {
        // Hidden after the state change has been handled, not inside it.
        QTimer::singleShot(0, this, &TMainForm::minimizeToTray);
    }
}

void TMainForm::minimizeToTray() {
    // Checked again because the window may have been restored between the state change and this
    // deferred call.
    if (!(windowState() & Qt::WindowMinimized))
        return;
    // The icon is made on the first minimizing only. Its clicks are turned into WM_NID messages,
    // so tray clicks take the same path through receiveMessage and WMNID.
    if (!trayIcon_) {
        trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
        trayIcon_->setObjectName(QStringLiteral("TrayIcon1"));
        connect(trayIcon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        sendMessage(this, WM_NID, 1, WM_LBUTTONUP);
                    else if (reason == QSystemTrayIcon::Context)
                        sendMessage(this, WM_NID, 1, WM_RBUTTONUP);
                });
    }
    // The tooltip is refreshed at each minimizing, and the window is hidden only after the icon is
    // shown.
    trayIcon_->setToolTip(TrayTipOf(ApplicationTitle()));
    trayIcon_->show();
    hide();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // After EndProgram the window closes at once; otherwise it closes only when the operator
    // answers yes, and a no keeps the window open.
    if (endingWithoutQuestion_ || AskYesNo(QStringLiteral("是否退出系统?")))
        event->accept();
    else
        event->ignore();
}

void TMainForm::EndProgram() {
    endingWithoutQuestion_ = true;
    close();
}

// Logs the operator's exit. A DatabaseError is shown instead of propagating, because this is
// called from the destructor, where an escaping exception would end the program.
void TMainForm::writeExitEntry() {
    try {
        WriteOperatorLog(App().CurUserName, ExitLogText);
    } catch (const DatabaseError& error) {
        ShowError(error.text());
    }
}

void TMainForm::MiSendWaterClick() {
    // Only the exact kind "S" is refused; any other kind, an empty one included, goes on to a new
    // delivery for the current customer ID.
    if (Tabs().CustForm->CurrentCustomerKind() == QLatin1String("S")) {
        ShowInfo(QStringLiteral("客户类型为供应商,不能送水!"));
        return;
    }
    ShowNewOrder(Tabs().CustForm->CurrentCustomerID(), this);
}

void TMainForm::MiBuyClick() {
    // Mirrors MiSendWaterClick, except that here only the exact kind "C" is refused.
    if (Tabs().CustForm->CurrentCustomerKind() == QLatin1String("C")) {
        ShowInfo(QStringLiteral("客户类型非供应商,不能进货!"));
        return;
    }
    ShowNewPurchase(Tabs().CustForm->CurrentCustomerID(), this);
}
