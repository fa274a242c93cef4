// The main window's menus, toolbar and tray menu, and the gating of the menus by the operator's rights.
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "appstate.h"
#include "mainform/menubarstyle.h"
#include "mainform/tmainform.h"
#include "resources/icons.h"
#include "ui/users/rights.h"

namespace {
// Passed both to TMenuBarStyle and as the Help menu's caption, so the two hold the same text,
// trailing blanks included.
const QString HelpCaption = QStringLiteral("帮助        ");
}

// Every item starts disabled and is registered by object name, so that menuItem() and
// EnableMenusByRights can find it; a second item with the same name replaces the first in
// menuItems_.
QAction* TMainForm::addItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setEnabled(false);
    menuItems_.insert(name, action);
    return action;
}

// The menu and its menu action share the name. The action is registered in menuItems_ and starts
// disabled, which gates the whole menu. A null parent puts the menu on the menu bar.
QMenu* TMainForm::addMenu(QMenu* parentMenu, const QString& name, const QString& caption) {
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setEnabled(false);
    if (parentMenu)
        parentMenu->addMenu(menu);
    else
        menuBar()->addMenu(menu);
    menuItems_.insert(name, menu->menuAction());
    return menu;
}

void TMainForm::createMenus() {
    auto* style = new TMenuBarStyle(HelpCaption);
    // Parented to the menu bar because setStyle does not take ownership; the style is deleted with
    // the bar.
    style->setParent(menuBar());
    menuBar()->setStyle(style);
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the menus inside the window on platforms that have a global menu bar.
    menuBar()->setNativeMenuBar(false);

    MiSystem = addMenu(nullptr, QStringLiteral("MiSystem"), QStringLiteral("系统        "));
    MiSystem->menuAction()->setIcon(IconOf(KorvaneIcon::System));
    MiPrintSetup = addItem(MiSystem, QStringLiteral("MiPrintSetup"), QStringLiteral("打印设置"));
    MiChangePwd = addItem(MiSystem, QStringLiteral("MiChangePwd"), QStringLiteral("修改密码"));
    MiUser = addItem(MiSystem, QStringLiteral("MiUser"), QStringLiteral("用户管理"));
    MiSystem->addSeparator();
    MiDeviceInfo = addMenu(MiSystem, QStringLiteral("MiDeviceInfo"), QStringLiteral("设备管理"));
    // The submenu's own items stay usable; the right gates the submenu.
    MIComAndUSB = MiDeviceInfo->addAction(QStringLiteral("串口和USB接口"));
    MIComAndUSB->setObjectName(QStringLiteral("MIComAndUSB"));
    MIUsbToCom = MiDeviceInfo->addAction(QStringLiteral("端口设置"));
    MIUsbToCom->setObjectName(QStringLiteral("MIUsbToCom"));
    MISipLine = MiDeviceInfo->addAction(QStringLiteral("SIP线路"));
    MISipLine->setObjectName(QStringLiteral("MISipLine"));
    MiSetSystem = addItem(MiSystem, QStringLiteral("MiSetSystem"), QStringLiteral("系统设定"));
    MiSrcLog = addItem(MiSystem, QStringLiteral("MiSrcLog"), QStringLiteral("日志查询"));
    MiSystem->addSeparator();
    MiQuit = addItem(MiSystem, QStringLiteral("MiQuit"), QStringLiteral("退出"));
    // Enabled at once, unlike the other items; no right decides it, and FormLogonOK enables it
    // again.
    MiQuit->setEnabled(true);

    MiInit = addMenu(nullptr, QStringLiteral("MiInit"), QStringLiteral("设置    "));
    MiInit->menuAction()->setIcon(IconOf(KorvaneIcon::Init));
    MiProduct = addItem(MiInit, QStringLiteral("MiProduct"), QStringLiteral("产品信息"));
    MiEmployee = addItem(MiInit, QStringLiteral("MiEmployee"), QStringLiteral("员工信息"));
    MiInit->addSeparator();
    MiParam = addItem(MiInit, QStringLiteral("MiParam"), QStringLiteral("参数维护"));

    MiServer = addMenu(nullptr, QStringLiteral("MiServer"), QStringLiteral("业务    "));
    MiServer->menuAction()->setIcon(IconOf(KorvaneIcon::Server));
    MiSendWater = addItem(MiServer, QStringLiteral("MiSendWater"), QStringLiteral("送水"));
    MiNewCust = addItem(MiServer, QStringLiteral("MiNewCust"), QStringLiteral("开户"));
    MiBuy = addItem(MiServer, QStringLiteral("MiBuy"), QStringLiteral("进货"));

    MiSearch = addMenu(nullptr, QStringLiteral("MiSearch"), QStringLiteral("查询        "));
    MiSearch->menuAction()->setIcon(IconOf(KorvaneIcon::Search));
    MiSrcSale = addItem(MiSearch, QStringLiteral("MiSrcSale"), QStringLiteral("送水查询"));
    MiOverTime = addItem(MiSearch, QStringLiteral("MiOverTime"), QStringLiteral("超期查询"));
    MiSearch->addSeparator();
    MiSrcCust = addItem(MiSearch, QStringLiteral("MiSrcCust"), QStringLiteral("客户查询"));
    MiSrcBill = addItem(MiSearch, QStringLiteral("MiSrcBill"), QStringLiteral("单据查询"));
    MiSrcCall = addItem(MiSearch, QStringLiteral("MiSrcCall"), QStringLiteral("来电查询"));
    MiSearch->addSeparator();
    MiSrcPrt = addItem(MiSearch, QStringLiteral("MiSrcPrt"), QStringLiteral("销售查询"));
    MiSrcHistory = addItem(MiSearch, QStringLiteral("MiSrcHistory"), QStringLiteral("历史纪录"));
    MiSrcSalary = addItem(MiSearch, QStringLiteral("MiSrcSalary"), QStringLiteral("工资查询"));

    MiAccount = addMenu(nullptr, QStringLiteral("MiAccount"), QStringLiteral("帐务"));
    MiAccount->menuAction()->setIcon(IconOf(KorvaneIcon::Account));
    MiAccIO = addItem(MiAccount, QStringLiteral("MiAccIO"), QStringLiteral("费用信息"));
    MiSrcAcc = addItem(MiAccount, QStringLiteral("MiSrcAcc"), QStringLiteral("盈亏查询"));

    MiHelp = addMenu(nullptr, QStringLiteral("MiHelp"), HelpCaption);
    MiHelp->menuAction()->setIcon(IconOf(KorvaneIcon::Help));
    MiAbout = addItem(MiHelp, QStringLiteral("MiAbout"), QStringLiteral("关于"));
    // About and the manual are usable from the start, whatever the rights.
    MiAbout->setEnabled(true);
    MiHContent = addItem(MiHelp, QStringLiteral("MiHContent"), QStringLiteral("帮助"));
    MiHContent->setEnabled(true);
}

QToolButton* TMainForm::addToolButton(const QString& name, const QString& caption, KorvaneIcon icon) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(IconOf(icon));
    // A 32-pixel icon with the caption under it fits the fixed 65 by 52 button.
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(65, 52);
    ToolBar1->addWidget(button);
    return button;
}

void TMainForm::createToolBar() {
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    ToolBar1 = new QToolBar(Panel4);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    tbSaleWater =
        addToolButton(QStringLiteral("tbSaleWater"), QStringLiteral("送水"), KorvaneIcon::SaleWater);
    tbCustSrc = addToolButton(QStringLiteral("tbCustSrc"), QStringLiteral("客户查询"), KorvaneIcon::CustSrc);
    tbBillSrc = addToolButton(QStringLiteral("tbBillSrc"), QStringLiteral("单据查询"), KorvaneIcon::BillSrc);
    tbCallSrc = addToolButton(QStringLiteral("tbCallSrc"), QStringLiteral("来电查询"), KorvaneIcon::CallSrc);
    // The caller's number label is 180 pixels wide, in 16-point bold, to the right of the toolbar,
    // which takes the spare width through its stretch of 1.
    Panel3 = new QLabel(Panel4);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(180);
    Panel3->setAlignment(Qt::AlignCenter);
    QFont large = Panel3->font();
    large.setPointSize(16);
    large.setBold(true);
    Panel3->setFont(large);

    auto* layout = new QHBoxLayout(Panel4);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1, 1);
    layout->addWidget(Panel3);
}

// The tray items are never registered in menuItems_ and stay enabled, so rights do not reach them;
// connectActions makes each one run its matching menu action.
void TMainForm::createTrayMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto add = [this](const QString& name, const QString& caption) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    PiSaleWater = add(QStringLiteral("PiSaleWater"), QStringLiteral("送水"));
    PopupMenu1->addSeparator();
    N2 = add(QStringLiteral("N2"), QStringLiteral("客户查询"));
    N3 = add(QStringLiteral("N3"), QStringLiteral("单据查询"));
    N4 = add(QStringLiteral("N4"), QStringLiteral("来电查询"));
    PopupMenu1->addSeparator();
    PiQuit = add(QStringLiteral("PiQuit"), QStringLiteral("退出"));
}

// For each granted right, ModifyOrderRight sets CanModifyOrder instead of enabling a menu item;
// any other right enables every item whose definition names it, so one right can open several
// items. Nothing here disables an item, so items enabled by an earlier logon stay enabled.
void TMainForm::EnableMenusByRights() {
    for (const Right& right : GrantedRights(App().CurUserAuth)) {
        if (right == ModifyOrderRight) {
            App().CanModifyOrder = true;
            continue;
        }
        // Scans all definitions without stopping at the first match.
        for (const RightDefinition& definition : RightDefinitions()) {
            if (definition.right == right)
                menuItem(definition.menuItem)->setEnabled(true);
        }
    }
}
