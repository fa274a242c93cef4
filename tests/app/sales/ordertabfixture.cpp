/*
 * Builds the order-tab scene. Recording subclasses of the customer and call tabs note what they
 * are told, then pass every message on to the real tab. StatusWindow keeps the last status text.
 * OrderTabFixture puts the order form in the status window, registers the form and both tabs in
 * the global Tabs() table, stores three orders and only then prepares the order tab. The
 * destructor empties the table again.
 */
#include "ordertabfixture.h"

#include <QVBoxLayout>

#include "mainform/tabwindows.h"

qintptr RecordingCustTab::receiveMessage(int msg, qintptr wParam, qintptr lParam) {
    // Only WM_REFRESHCUSTS is recorded, but every message still reaches TCustForm, so the tab
    // reacts as it does in the application.
    if (msg == WM_REFRESHCUSTS)
        refreshed << MessageText::read(lParam);
    return TCustForm::receiveMessage(msg, wParam, lParam);
}

qintptr RecordingCallTab::receiveMessage(int msg, qintptr wParam, qintptr lParam) {
    if (msg == WM_CALLORDERED)
        ordered << MessageText::read(lParam);
    return TCallForm::receiveMessage(msg, wParam, lParam);
}

qintptr StatusWindow::receiveMessage(int msg, qintptr, qintptr lParam) {
    // Any other message is refused with 0 and leaves the status unchanged.
    if (msg != WM_SETSTATUSTEXT)
        return 0;
    status = MessageText::read(lParam);
    return 1;
}

OrderTabFixture::OrderTabFixture() : form(new TOrderForm(&window)) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(form);
    TDMWater& dm = db.dm();
    dm.ExecSql("Update CustInfo set CustType = '01' where CustID = 'C01'");
    // Prepared before the order tab is registered, so that selecting its first row lists nothing here.
    custTab.InitCustomerTab();
    // Registration comes after the customer tab is prepared and before the orders are inserted and
    // the order tab is prepared.
    Tabs().OrderForm = form;
    Tabs().CustForm = &custTab;
    Tabs().CallForm = &callTab;
    const QString insert = QStringLiteral(
        "Insert into Orders (OrderDate, OrderType, CustID, CustName, CustTel, CustAddr, ContactName, "
        "ProductName, Quantity, OnePrice, TotalPrice, SettleStatus, SettleMode, Memo) Values ");
    dm.ExecSql(insert +
               "('2026-12-01 08:00:00','1','C01','张三','13800138000','北京路1号','李四','纯净水',2,12.5,25,"
               "'1','1','上月')");
    dm.ExecSql(insert +
               "('2026-12-10 16:20:00','3','C01','张三','13800138000','北京路1号','李四','纯净水',10,2,20,"
               "'2','1','水票')");
    dm.ExecSql(insert +
               "('2026-12-05 10:00:00','1','S01','清泉水厂','010-1','','','纯净水',50,8,400,'2','1','进货')");
    form->InitOrderTab();
    window.resize(1100, 600);
}

OrderTabFixture::~OrderTabFixture() {
    // Resetting to a default TabWindows drops the pointers to the form and tabs, which die with
    // this fixture.
    Tabs() = TabWindows();
}

QString OrderTabFixture::orderRow(const QString& where) {
    DataSet rows;
    db.dm().OpenQuery(rows,
                      QStringLiteral("Select OrderDate, OrderType, CustID, CustName, CustTel, CustAddr, "
                                     "ContactName, ProductName, Quantity, OnePrice, TotalPrice, "
                                     "SettleStatus, SettleMode, Memo from Orders where ") +
                          where);
    QStringList values;
    // An empty result gives an empty string; when several orders match, only the first row's
    // values are joined.
    for (int c = 0; c < rows.fieldCount() && !rows.isEmpty(); ++c)
        values << DataSet::valueText(rows.value(0, c), rows.field(c).kind);
    return values.join(QLatin1Char('|'));
}
