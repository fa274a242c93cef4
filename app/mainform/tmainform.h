#pragma once

#include <QDateTime>
#include <QHash>
#include <QMainWindow>

#include "messages.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;
class TLogonCarrier;
class TTelDeviceManager;
class TPageControl;
class TStatusPanels;
class DailyBackup;
enum class KorvaneIcon;

// The main window: menus gated by the operator's rights, toolbar, status panels, the tab sheets, the
// tray icon, the logon sequence and the orderly exit.
class TMainForm : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    qintptr receiveMessage(int msg, qintptr wParam, qintptr lParam) override;

    // Menus: top-level and submenus are QMenus whose menu action carries the same name.
    QMenu* MiSystem;
    QAction* MiPrintSetup;
    QAction* MiChangePwd;
    QAction* MiUser;
    QMenu* MiDeviceInfo;
    QAction* MIComAndUSB;
    QAction* MIUsbToCom;
    QAction* MISipLine;
    QAction* MiSetSystem;
    QAction* MiSrcLog;
    QAction* MiQuit;
    QMenu* MiInit;
    QAction* MiProduct;
    QAction* MiEmployee;
    QAction* MiParam;
    QMenu* MiServer;
    QAction* MiSendWater;
    QAction* MiNewCust;
    QAction* MiBuy;
    QMenu* MiSearch;
    QAction* MiSrcSale;
    QAction* MiOverTime;
    QAction* MiSrcCust;
    QAction* MiSrcBill;
    QAction* MiSrcCall;
    QAction* MiSrcPrt;
    QAction* MiSrcHistory;
    QAction* MiSrcSalary;
    QMenu* MiAccount;
    QAction* MiAccIO;
    QAction* MiSrcAcc;
    QMenu* MiHelp;
    QAction* MiAbout;
    QAction* MiHContent;

    QFrame* Panel4;
    QToolBar* ToolBar1;
    QToolButton* tbSaleWater;
    QToolButton* tbCustSrc;
    QToolButton* tbBillSrc;
    QToolButton* tbCallSrc;
    // The caller's number in large type.
    QLabel* Panel3;

    TStatusPanels* StatusBar1;
    QTimer* TimerShowDate;

    TPageControl* PageControl1;
    QWidget* tsCall;
    QWidget* tsOrder;
    QWidget* tsCustom;
    QWidget* tsTest;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    TTelDeviceManager* TelDevices;

    QMenu* PopupMenu1;
    QAction* PiSaleWater;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* PiQuit;

    // The tray icon, created by the first minimizing; null before and where the desktop has none.
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    // The daily database copy, made at each logon when due; null before the first logon.
    DailyBackup* dailyBackup() const { return dailyBackup_; }
    // The menu item with this name; null when there is none.
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }

    // Ends the program without the exit question (a cancelled logon).
    void EndProgram();
    // Out of the tray and to the front (tray click, a second start, a new call).
    void RestoreFromTray();
    // The call tab's order button: the order tab takes the call's time, the caller's number and the
    // customer found for the call, and comes to the front.
    void OrderFromCall(const QDateTime& callTime, const QString& callerTel, const QString& custId);

    // Shown in the status bar once it appears after logon (what start-up did to the data folder).
    void SetStartupNote(const QString& note) { startupNote_ = note; }

    void FormLogonOK();
    void EnableMenusByRights();
    void TimerShowDateTimer();
    void PageControl1Change(int index);
    void Button1Click();
    void MiPrintSetupClick();
    // A new delivery for the customer tab's current customer, a new purchase from its supplier.
    void MiSendWaterClick();
    void MiBuyClick();
    void WMNID(qintptr mouseMessage);
    void WMNewCall(int port, const QString& number);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void createTrayMenu();
    void createSheets();
    void connectActions();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption);
    QMenu* addMenu(QMenu* parentMenu, const QString& name, const QString& caption);
    QToolButton* addToolButton(const QString& name, const QString& caption, KorvaneIcon icon);
    void minimizeToTray();
    void writeExitEntry();
    void startDailyBackup();

    QHash<QString, QAction*> menuItems_;
    TLogonCarrier* logonCarrier_ = nullptr;
    DailyBackup* dailyBackup_ = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QString startupNote_;
    bool firstShowing_ = true;
    bool endingWithoutQuestion_ = false;
};
