/*
 * Sets up the shared shop for posting tests. The constructor resets the global application state,
 * logs admin on, fixes the clock and inserts the customer, supplier and product rows. The static
 * builders start from waterOrder and derive the other entries by copying it and changing fields;
 * withQuantity recomputes the total from the unit price. The remaining helpers read the test
 * database. statementsOf records the SQL one action sends, customer and stock fetch single values,
 * snapshot dumps five tables as text, and failOn installs a failing trigger.
 */
#include "postingfixture.h"

#include "appstate.h"
#include "clock.h"
#include "data/dataset.h"

PostingFixture::PostingFixture() {
    // App() is reset first, so state left by an earlier test does not carry into this one.
    App() = AppState();
    App().CurUserName = QStringLiteral("admin");
    SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    TDMWater& dm = db.dm();
    dm.ExecSql(
        "Insert into CustInfo(CustID, CustName, CustAddr, ContactName, ContactTel) "
        "Values('C01','张三','北京路1号','李四','13800138000')");
    dm.ExecSql(
        "Insert into CustInfo(CustID, CustName, CustType, ContactTel) Values('S01','清泉水厂','11','010-1')");
    // The same product name appears under several product types; stock() tells these rows apart by
    // type and name.
    dm.ExecSql("Insert into ProductInfo Values('纯净水','1',8,100,12.5,'')");
    dm.ExecSql("Insert into ProductInfo Values('纯净水','2',0,10,0,'')");
    dm.ExecSql("Insert into ProductInfo Values('纯净水','3',0,50,0,'')");
    dm.ExecSql("Insert into ProductInfo Values('饮水机','4',60,20,100,'')");
    dm.ExecSql("Insert into ProductInfo Values('杯子','6',1,30,2.5,'')");
}

OrderEntry PostingFixture::waterOrder() {
    OrderEntry e;
    e.OrderDate = QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0));
    e.OrderType = QStringLiteral("1");
    e.OrderTypePosition = 1;
    e.CustID = QStringLiteral("C01");
    e.CustName = QStringLiteral("张三");
    e.CustTel = QStringLiteral("13800138000");
    e.CustAddr = QStringLiteral("北京路1号");
    e.ContactName = QStringLiteral("李四");
    e.ProductName = QStringLiteral("纯净水");
    e.Quantity = 3;
    // Units here are ten-thousandths: 125000 is a unit price of 12.5 and 375000 the total for
    // three buckets, 3 × 12.5 = 37.5.
    e.OnePrice = Money::fromUnits(125000);
    e.TotalPrice = Money::fromUnits(375000);
    e.BackBucketType = QStringLiteral("纯净水");
    e.ReturnBuckets = 2;
    e.OweBuckets = 1;
    e.SettleStatus = QStringLiteral("1");
    e.SettleMode = QStringLiteral("1");
    e.DeliverName = QStringLiteral("王五");
    e.IsWashMachine = true;
    e.ShipSalary = Money::fromUnits(15000);
    e.Memo = QStringLiteral("备注");
    e.AgentName = QStringLiteral("admin");
    return e;
}

OrderEntry PostingFixture::ticketOrder() {
    OrderEntry e = waterOrder();
    e.OrderType = QStringLiteral("3");
    e.OrderTypePosition = 3;
    e.BackBucketType.clear();
    // Ticket, dispenser and cup entries carry no bucket return, owed buckets, washing or delivery
    // pay.
    e.ReturnBuckets = e.OweBuckets = 0;
    e.IsWashMachine = false;
    e.ShipSalary = Money();
    // The total becomes 2 × 12.5 = 25.
    return withQuantity(e, 2);
}

OrderEntry PostingFixture::dispenserOrder() {
    OrderEntry e = ticketOrder();
    e.OrderType = QStringLiteral("4");
    e.OrderTypePosition = 4;
    e.ProductName = QStringLiteral("饮水机");
    e.OnePrice = Money::fromUnits(1000000);
    // The new price of 100 is set before withQuantity, so the total is 2 × 100 = 200.
    return withQuantity(e, 2);
}

OrderEntry PostingFixture::cupOrder() {
    OrderEntry e = ticketOrder();
    e.OrderType = QStringLiteral("6");
    e.OrderTypePosition = 6;
    e.ProductName = QStringLiteral("杯子");
    e.OnePrice = Money::fromUnits(25000);
    // The total is 4 × 2.5 = 10.
    return withQuantity(e, 4);
}

OrderEntry PostingFixture::withQuantity(OrderEntry entry, double quantity) {
    entry.Quantity = quantity;
    // The total is always recomputed, so a caller must set OnePrice before calling this.
    entry.TotalPrice = entry.OnePrice.times(quantity);
    return entry;
}

OrderEntry PostingFixture::forSupplier(OrderEntry entry) {
    entry.CustID = QStringLiteral("S01");
    entry.CustName = QStringLiteral("清泉水厂");
    entry.CustTel = QStringLiteral("010-1");
    // The address and contact name stay those of the source entry.
    entry.IsWashMachine = false;
    return entry;
}

QStringList PostingFixture::statementsOf(const std::function<void()>& action) {
    // Clearing the log before the action and stopping logging after it leaves only the statements
    // sent during the action. If the action throws, logging stays on.
    db.dm().clearStatementLog();
    db.dm().setStatementLogging(true);
    action();
    db.dm().setStatementLogging(false);
    return db.dm().statementLog();
}

QString PostingFixture::customer(const QString& column, const QString& custId) {
    return db.scalar("Select " + column + " from CustInfo where CustID = '" + custId + "'");
}

QString PostingFixture::stock(const QString& type, const QString& product) {
    return db.scalar("Select QuantityInStore from ProductInfo where ProductType = '" + type +
                     "' and ProductName = '" + product + "'");
}

QString PostingFixture::snapshot() {
    QString text;
    // Each table name heads its rows, each value is followed by '|' and each row ends in a
    // newline. Rows appear in the order the unordered Select returns them.
    for (const char* table : {"Orders", "CustInfo", "ProductInfo", "CustMortInfo", "CostInfo"}) {
        DataSet rows;
        db.dm().OpenQuery(rows, QStringLiteral("Select * from ") + table);
        text += QLatin1String(table) + QLatin1Char('\n');
        for (int r = 0; r < rows.recordCount(); ++r) {
            for (int c = 0; c < rows.fieldCount(); ++c)
                text += DataSet::valueText(rows.value(r, c), rows.field(c).kind) + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

void PostingFixture::failOn(const QString& event, const QString& table) {
    db.failOn(event, table);
}
