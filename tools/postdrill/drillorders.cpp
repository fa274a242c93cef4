/*
 * Builds the drill's orders deterministically from a step number and posts them through the order
 * posting and settlement code. Base fills the fields every order shares. OrderAt picks one of
 * eleven order shapes by n % 11, and SettlementOrderAt picks one of four by n %
 * OrdersPerSettlement. Customer ids, the supplier id and product names all depend on the shop
 * number, so UseShop must come before ShopSeeded, SeedShop and any order. The rows SeedShop
 * creates are the ones the orders refer to.
 */
#include "drillorders.h"

#include "data/dmwater.h"
#include "data/sqltext.h"
#include "sales/posting/orderposting.h"
#include "sales/settlement/unpaidsettlement.h"

namespace drill {

namespace {

// The shop the drill posts in: 0 is the one every counter shares; another number gives a counter
// customers, a supplier and products of its own in the same database.
int shopNumber = 0;

QString CustomerID(qlonglong n) {
    // Three customers per shop, rotating with n: n = 4 gives "C02" in shop 0 and "C52" in shop 5.
    return shopNumber ? QStringLiteral("C%1%2").arg(shopNumber).arg(n % 3 + 1)
                      : QStringLiteral("C0%1").arg(n % 3 + 1);
}

QString SupplierID() {
    // Shop 0 uses "S01"; shop 5 uses "S5".
    return shopNumber ? QStringLiteral("S%1").arg(shopNumber) : QStringLiteral("S01");
}

QString ProductName(const char* name) {
    const QString product = QString::fromUtf8(name);
    // In shop 2 every product name gets a trailing "2", so shops never share product rows.
    return shopNumber ? product + QString::number(shopNumber) : product;
}

OrderEntry Base(qlonglong n, const QString& type, const char* productName, double quantity, double price) {
    const QString product = ProductName(productName);
    OrderEntry e;
    // Order n is stamped n minutes after the fixed start time, so the same n always gives the same
    // timestamp.
    e.OrderDate = QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(60 * n);
    e.OrderType = type;
    // The position is the type's numeric value: type "3" gives 3.
    e.OrderTypePosition = type.toInt();
    e.CustID = CustomerID(n);
    e.CustName = QStringLiteral("客户") + e.CustID;
    // The telephone suffix follows n % 3, the same cycle as the customer id, so each customer
    // keeps one number.
    e.CustTel = QStringLiteral("1380000000") + QString::number(n % 3);
    e.CustAddr = QStringLiteral("北京路%1号").arg(n % 3);
    e.ContactName = QStringLiteral("联系人");
    e.ProductName = product;
    e.Quantity = quantity;
    e.OnePrice = Money::fromDouble(price);
    // Quantity 3 at 12.5 gives a total of 37.5.
    e.TotalPrice = e.OnePrice.times(quantity);
    e.SettleStatus = QStringLiteral("1");
    e.SettleMode = QStringLiteral("1");
    e.DeliverName = QStringLiteral("王五");
    e.Memo = QStringLiteral("单%1").arg(n);
    e.AgentName = QStringLiteral("drill");
    return e;
}

}  // namespace

void UseShop(int number) {
    shopNumber = number;
}

bool ShopSeeded() {
    // The shop counts as seeded when its first customer (n = 0) exists; no other row is checked.
    return DataModule()
               .OpenFigure(QStringLiteral("Select Count(*) AS N from CustInfo where CustID = '%1'")
                               .arg(CustomerID(0)))
               .toLongLong() > 0;
}

void SeedShop() {
    TDMWater& dm = DataModule();
    dm.BeginTrans();
    for (qlonglong n = 0; n < 3; ++n)
        dm.ExecSql(QStringLiteral("Insert into CustInfo(CustID, CustName) Values('%1', '客户%1')")
                       .arg(CustomerID(n)));
    dm.ExecSql(QStringLiteral("Insert into CustInfo(CustID, CustName, CustType) Values('%1', '水厂', '11')")
                   .arg(SupplierID()));
    const struct {
        const char* name;
        const char* rest;
    } products[] = {{"纯净水", "'1',8,1000,12.5,''"},
                    {"纯净水", "'2',0,100,0,''"},
                    {"纯净水", "'3',0,500,0,''"},
                    {"饮水机", "'4',60,20,100,''"},
                    {"杯子", "'6',1,300,2.5,''"}};
    for (const auto& product : products)
        dm.ExecSql(QStringLiteral("Insert into ProductInfo Values('%1',%2)")
                       .arg(ProductName(product.name), QLatin1String(product.rest)));
    dm.CommitTrans();
}

DrillOrder OrderAt(qlonglong n) {
    // q cycles 1 to 4: n = 6 gives q = 3.
    const double q = double(1 + n % 4);
    DrillOrder order;
    OrderEntry& e = order.entry;
    // n % 11 picks the shape: n = 13 gives case 2.
    switch (n % 11) {
        case 0:  // water, paid, empties back, one owed, washed
            e = Base(n, QStringLiteral("1"), "纯净水", q, 12.5);
            e.BackBucketType = e.ProductName;
            // With q = 1 no empties come back and one is owed; with q = 4, three come back.
            e.ReturnBuckets = q - 1;
            e.OweBuckets = 1;
            e.IsWashMachine = true;
            e.ShipSalary = Money::fromDouble(1.5);
            break;
        case 1:  // water, unpaid, buckets rented against a deposit
            e = Base(n, QStringLiteral("1"), "纯净水", q, 12.5);
            e.BackBucketType = e.ProductName;
            e.RentBuckets = 2;
            e.RentAmount = Money::fromDouble(60);
            e.SettleStatus = QStringLiteral("2");
            break;
        case 2:  // water paid with tickets
            e = Base(n, QStringLiteral("1"), "纯净水", q, 12.5);
            e.BackBucketType = e.ProductName;
            e.ReturnBuckets = q;
            e.SettleMode = QStringLiteral("2");
            break;
        case 3:  // tickets sold, paid
            // n = 3 gives q = 4, so 40 tickets at 1.2 each.
            e = Base(n, QStringLiteral("3"), "纯净水", 10 * q, 1.2);
            break;
        case 4:  // tickets sold, unpaid
            e = Base(n, QStringLiteral("3"), "纯净水", 10, 1.2);
            e.SettleStatus = QStringLiteral("2");
            e.SettleMode = QStringLiteral("3");
            break;
        case 5:  // a dispenser lent against a deposit
            e = Base(n, QStringLiteral("4"), "饮水机", 1, 100);
            e.SettleMode = QStringLiteral("6");
            break;
        case 6:  // a dispenser brought back, its deposit returned
            e = Base(n, QStringLiteral("4"), "饮水机", 1, 100);
            e.SettleMode = QStringLiteral("7");
            break;
        case 7:  // empty buckets sold, unpaid
            e = Base(n, QStringLiteral("2"), "纯净水", q, 20);
            e.SettleStatus = QStringLiteral("2");
            break;
        case 8:  // cups, unpaid
            e = Base(n, QStringLiteral("6"), "杯子", 4 * q, 2.5);
            e.SettleStatus = QStringLiteral("2");
            e.SettleMode = QStringLiteral("4");
            break;
        case 9:  // a telephone order
            order.kind = DrillOrder::Kind::Quick;
            e = Base(n, QStringLiteral("1"), "纯净水", q, 12.5);
            break;
        // Only n % 11 == 10 reaches here.
        default:  // a telephone order of the supplier
            order.kind = DrillOrder::Kind::Quick;
            e = Base(n, QStringLiteral("6"), "杯子", 50, 1);
            // Only CustID is replaced. CustName, the telephone and the address keep what Base
            // built from the customer id.
            e.CustID = SupplierID();
            order.custType = QStringLiteral("11");
            break;
    }
    return order;
}

bool PostChange(qlonglong orderId, qlonglong step) {
    // Stored order orderId was posted as step orderId - 1, so the change starts from that same
    // entry. From there the quantity cycles 1 to 5 and owed buckets 0 to 2; odd steps mark it paid
    // ("1"), even steps unpaid ("2").
    OrderEntry e = OrderAt(orderId - 1).entry;
    e.Quantity = double(1 + step % 5);
    e.TotalPrice = e.OnePrice.times(e.Quantity);
    e.OweBuckets = double(step % 3);
    e.SettleStatus = step % 2 ? QStringLiteral("1") : QStringLiteral("2");
    return PostOrderChange(e, orderId);
}

bool Post(const DrillOrder& order) {
    if (order.kind == DrillOrder::Kind::Quick)
        return PostQuickOrder(order.entry, order.custType);
    return PostNewOrder(order.entry);
}

OrderEntry SettlementOrderAt(qlonglong n) {
    // n = 9 gives k = 2, case 1 (cups) and q = 1.
    const qlonglong k = n / OrdersPerSettlement;
    const double q = double(1 + n % 3);
    OrderEntry e;
    switch (n % OrdersPerSettlement) {
        case 0:  // water delivered, the empties kept
            e = Base(k, QStringLiteral("1"), "纯净水", q, 12.5);
            e.BackBucketType = e.ProductName;
            e.OweBuckets = 1;
            break;
        case 1:  // cups
            e = Base(k, QStringLiteral("6"), "杯子", 4 * q, 2.5);
            e.SettleMode = QStringLiteral("4");
            break;
        case 2:  // empty buckets sold
            e = Base(k, QStringLiteral("2"), "纯净水", q, 20);
            break;
        default:  // water with buckets rented against a deposit
            e = Base(k, QStringLiteral("1"), "纯净水", q, 12.5);
            e.BackBucketType = e.ProductName;
            e.RentBuckets = 1;
            e.RentAmount = Money::fromDouble(30);
            break;
    }
    // Every settlement order is stored unpaid so that the query in PostAndSettle finds it.
    e.SettleStatus = QStringLiteral("2");
    // k = 3 gives "结3票" and k = 2 gives "结2现". All four orders of a settlement share this memo,
    // which is how they are selected for settling.
    e.Memo = QStringLiteral("结%1%2").arg(k).arg(k % 2 ? QStringLiteral("票") : QStringLiteral("现"));
    return e;
}

bool PostAndSettle(qlonglong k, qlonglong standing) {
    // Posting resumes at the standing count. For k = 2 with 9 orders standing, it posts n = 9 to
    // 11. This relies on every standing order being a settlement order.
    for (qlonglong n = standing; n < (k + 1) * OrdersPerSettlement; ++n)
        if (!PostNewOrder(SettlementOrderAt(n)))
            return false;
    DataSet orders;
    // Only this settlement's still-unpaid orders are selected, matched by the memo of its first
    // order, in posting order.
    DataModule().OpenQuery(orders, QStringLiteral("Select * from Orders where Memo = ") +
                                       QuotedStr(SettlementOrderAt(k * OrdersPerSettlement).Memo) +
                                       QStringLiteral(" and SettleStatus = ") +
                                       QuotedStr(QStringLiteral("2")) + QStringLiteral(" order by OrderID"));
    // Even k settles in cash and odd k with tickets; settlement k is dated k minutes after the
    // fixed settlement time.
    SettleOrders(orders, k % 2 ? SettleMethod::Tickets : SettleMethod::Cash,
                 QDateTime(QDate(2026, 12, 20), QTime(8, 0)).addSecs(60 * k));
    return true;
}

}  // namespace drill
