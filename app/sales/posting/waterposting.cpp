/*
 * Posts water orders, both new and changed. It keeps the order row, the customer's delivery date,
 * bucket, rent, ticket and unpaid balances, the bucket deposit record, product, empty-bucket and
 * ticket stock, and the ledger row in step. A new order books its full values. A change reads the
 * stored order first, rewrites the row, then moves each balance by the entered value minus the
 * stored one. A purchase books no wash date, ticket balance or ticket stock, reverses the stock
 * signs, and hands empty buckets back instead of receiving them.
 */
#include "sales/posting/waterposting.h"

#include <QStringList>

#include "data/sqltext.h"

namespace posting {

namespace {

// TicketMode is compared with settle modes that have been cleaned by Code. The two quoted values
// go straight into SQL as ProductType or MortType.
const QString TicketMode = QStringLiteral("2");
const QString TicketType = QStringLiteral("'3'");
const QString BucketType = QStringLiteral("'2'");

// Product rows are found by type and name together, so the same name can hold separate water,
// ticket and bucket stock.
QString ProductWhere(const QString& typeValue, const QString& productName) {
    return QStringLiteral(" where ProductType = ") + typeValue + QStringLiteral(" and ProductName = ") +
           QuotedStr(productName);
}

// Water tickets taken in payment go back into the ticket stock of the water product.
void AddTicketStock(const OrderEntry& entry, qlonglong tickets) {
    // The first ticket stock for a product creates its row holding the taken count, so stock does
    // not stay missing.
    if (HasRows(QStringLiteral("Select * from ProductInfo Where ProductType = ") + TicketType +
                QStringLiteral(" and ProductName = ") + QuotedStr(entry.ProductName)))
        Execute(StockUpdate(QStringLiteral("+ ") + Count(tickets)) +
                ProductWhere(TicketType, entry.ProductName));
    else
        Execute(QStringLiteral("Insert into ProductInfo(ProductName, ProductType, QuantityInStore) Values(") +
                QuotedStr(entry.ProductName) + QLatin1Char(',') + TicketType + QLatin1Char(',') +
                Count(tickets) + QLatin1Char(')'));
}

// A deposit record is keyed by customer, bucket type and product name, so each customer has at
// most one record per product through these statements.
QString RentWhere(const OrderEntry& entry) {
    return QStringLiteral(" where CustID = ") + CustomerKey(entry) + QStringLiteral(" and MortType = ") +
           BucketType + QStringLiteral(" and MortName = ") + QuotedStr(entry.ProductName);
}

bool HasRentRecord(const OrderEntry& entry) {
    return HasRows(QStringLiteral("Select * from CustMortInfo") + RentWhere(entry));
}

void InsertRentRecord(const OrderEntry& entry) {
    // The new record starts with the entry's full rent count and amount. Callers only insert when
    // no record exists.
    Execute(QStringLiteral("Insert into CustMortInfo(CustID, MortType, MortName, Quantity, Amount)") +
            QStringLiteral(" Values(") + CustomerKey(entry) + QLatin1Char(',') + BucketType +
            QLatin1Char(',') + QuotedStr(entry.ProductName) + QLatin1Char(',') +
            Count(Whole(entry.RentBuckets)) + QLatin1Char(',') + ShortestDecimal(entry.RentAmount) +
            QLatin1Char(')'));
}

void AddRentedBuckets(const OrderEntry& entry, qlonglong buckets) {
    Execute(QStringLiteral("Update CustMortInfo Set Quantity = Quantity + ") + Count(buckets) +
            RentWhere(entry));
}

bool HasEmptyBucketRow(const QString& bucketProduct) {
    return HasRows(QStringLiteral("Select * from ProductInfo") + ProductWhere(BucketType, bucketProduct));
}

void InsertEmptyBucketRow(const QString& bucketProduct, qlonglong count) {
    Execute(QStringLiteral("Insert into ProductInfo(ProductType, ProductName, QuantityInStore)") +
            QStringLiteral(" Values(") + BucketType + QLatin1Char(',') + QuotedStr(bucketProduct) +
            QLatin1Char(',') + Count(count) + QLatin1Char(')'));
}

void MoveEmptyBuckets(const QString& bucketProduct, qlonglong count) {
    Execute(StockUpdate(QStringLiteral("+ ") + Count(count)) + ProductWhere(BucketType, bucketProduct));
}

// Empty buckets brought back raise their stock; a bucket product never seen before gets its row.
void ReceiveEmptyBuckets(const QString& bucketProduct, qlonglong count) {
    if (HasEmptyBucketRow(bucketProduct))
        MoveEmptyBuckets(bucketProduct, count);
    else
        InsertEmptyBucketRow(bucketProduct, count);
}

// Every water posting stamps the delivery date. Only a sale with washing also stamps the wash
// date.
QString CustomerStart(const OrderEntry& entry, Direction direction) {
    QString sql =
        QStringLiteral("Update CustInfo set LastDeliverDate = ") + DateLiteral(entry.OrderDate.date());
    if (direction == Direction::Sale && entry.IsWashMachine)
        sql += QStringLiteral(", LastWashDate = ") + DateLiteral(entry.OrderDate.date());
    return sql;
}

void UpdateWaterOrder(const OrderEntry& entry, const StoredOrder& stored, qlonglong orderId,
                      Direction direction) {
    const bool sale = direction == Direction::Sale;
    // Every field is rewritten from the entry, and each fragment ends with a comma so that the
    // optional parts can be left out without breaking the list.
    QString order = QStringLiteral("Update Orders Set OrderDate = ") + DateTimeValue(entry.OrderDate) +
                    QStringLiteral(",Quantity = ") + ShortestDecimal(entry.Quantity) +
                    QStringLiteral(",OnePrice = ") + ShortestDecimal(entry.OnePrice) +
                    QStringLiteral(",TotalPrice = ") + ShortestDecimal(entry.TotalPrice) +
                    QStringLiteral(",ReturnBuckets = ") + ShortestDecimal(entry.ReturnBuckets) +
                    QStringLiteral(",OweBuckets = ") + ShortestDecimal(entry.OweBuckets) +
                    QStringLiteral(",SettleStatus = ") + QuotedStr(entry.SettleStatus) +
                    QStringLiteral(",SettleMode = ") + QuotedStr(entry.SettleMode) +
                    QStringLiteral(",DeliverName = ") + QuotedStr(entry.DeliverName) +
                    QStringLiteral(",IsWashMachine = ") + YesNoText(entry.IsWashMachine) + QLatin1Char(',');
    // ShipSalary and BackBucketType are written only for a sale. A purchase keeps its stored
    // bucket product, which MoveEmptyBucketsOnChange relies on.
    if (sale)
        order += QStringLiteral("ShipSalary = ") + ShortestDecimal(entry.ShipSalary) + QLatin1Char(',');
    order += QStringLiteral("Memo = ") + QuotedStr(entry.Memo) + QLatin1Char(',');
    if (sale)
        order += QStringLiteral("BackBucketType = ") + QuotedStr(entry.BackBucketType) + QLatin1Char(',');
    // SettleDateOnChange is either empty or already ends in a comma, so RentBuckets follows it
    // correctly in both cases.
    order += SettleDateOnChange(stored, entry) + QStringLiteral("RentBuckets = ") +
             ShortestDecimal(entry.RentBuckets) + QStringLiteral(",RentAmount = ") +
             ShortestDecimal(entry.RentAmount) + QStringLiteral(" where OrderID = ") +
             QString::number(orderId);
    Execute(order);
}

// The ticket balance follows the change of mode, whatever the status.
QString TicketClauseOnChange(const OrderEntry& entry, const StoredOrder& stored) {
    // The stored mode was trimmed when it was read, while the entered mode is cleaned here, so
    // both sides compare without blanks.
    const QString oldMode = stored.SettleMode;
    const QString newMode = Code(entry.SettleMode);
    const qlonglong q = Whole(entry.Quantity);
    const qlonglong oq = Whole(stored.Quantity);
    // When both modes are tickets, the balance moves by the difference: stored 5 and entered 3
    // gives "+ 2", which returns two tickets to the customer.
    if (oldMode == TicketMode && newMode == TicketMode)
        return q != oq ? QStringLiteral(", TicketCount = TicketCount + ") + Count(oq - q) : QString();
    // Leaving ticket payment gives the whole stored quantity back. Switching to tickets takes the
    // whole entered quantity.
    if (oldMode == TicketMode)
        return QStringLiteral(", TicketCount = TicketCount + ") + Count(oq);
    if (newMode == TicketMode)
        return QStringLiteral(", TicketCount = TicketCount - ") + Count(q);
    return {};
}

void UpdateWaterCustomerOnChange(const OrderEntry& entry, const StoredOrder& stored, Direction direction) {
    // Owe and rent counts move by whole-number differences: stored owe 2 and entered 5 adds 3. The
    // rent amount moves by its Money difference.
    QString customer = CustomerStart(entry, direction) +
                       QStringLiteral(", OweBucketCount = OweBucketCount + ") +
                       Count(Whole(entry.OweBuckets) - Whole(stored.OweBuckets)) +
                       QStringLiteral(", RentBucketCount = RentBucketCount + ") +
                       Count(Whole(entry.RentBuckets) - Whole(stored.RentBuckets)) +
                       QStringLiteral(", RentBucketAmt = RentBucketAmt +") +
                       ShortestDecimal(entry.RentAmount - stored.RentAmount);
    // Only a sale touches the ticket balance.
    if (direction == Direction::Sale)
        customer += TicketClauseOnChange(entry, stored);
    const QString unpaid = UnpaidMovement(stored, entry);
    if (!unpaid.isEmpty())
        customer += QStringLiteral(", UnPayAmt = UnPayAmt ") + unpaid;
    Execute(customer + QStringLiteral(" where CustID = ") + CustomerKey(entry));
}

// The bucket deposit record follows the customer's rented count, also when it drops to 0.
void MoveRentedBucketsOnChange(const OrderEntry& entry, const StoredOrder& stored) {
    const qlonglong rented = Whole(entry.RentBuckets);
    const qlonglong storedRented = Whole(stored.RentBuckets);
    // If neither side rents anything, the deposit record is left alone. Otherwise an existing
    // record moves by the difference, so stored 2 and entered 0 subtracts 2. Without a record, one
    // is created only when something is now rented.
    if (rented <= 0 && storedRented <= 0)
        return;
    if (HasRentRecord(entry))
        AddRentedBuckets(entry, rented - storedRented);
    else if (rented > 0)
        InsertRentRecord(entry);
}

void MoveEmptyBucketsOnChange(const OrderEntry& entry, const StoredOrder& stored, Direction direction) {
    const qlonglong returned = Whole(entry.ReturnBuckets);
    const qlonglong storedReturned = Whole(stored.ReturnBuckets);
    if (direction == Direction::Purchase) {
        // A purchase keeps its stored bucket product, so its stock is the one that moves.
        MoveEmptyBuckets(stored.BackBucketType, storedReturned - returned);
    } else if (stored.BackBucketType.trimmed() == entry.BackBucketType.trimmed()) {
        // On the same bucket product, a missing stock row is created with the entered count,
        // because no stored count was ever booked to it.
        if (HasEmptyBucketRow(entry.BackBucketType))
            MoveEmptyBuckets(entry.BackBucketType, returned - storedReturned);
        else
            InsertEmptyBucketRow(entry.BackBucketType, returned);
    } else {
        // Another bucket product: the buckets booked to the old one move to the new one.
        MoveEmptyBuckets(stored.BackBucketType, -storedReturned);
        // The new product may have no row yet, so ReceiveEmptyBuckets creates one when needed.
        ReceiveEmptyBuckets(entry.BackBucketType, returned);
    }
}

// Tickets paid on a settled order sit in the ticket stock.
void MoveTicketStockOnChange(const OrderEntry& entry, const StoredOrder& stored) {
    // Ticket stock only holds tickets from paid orders, so an order that is not paid now moves
    // none. This matches PostWaterNew, which adds ticket stock only when paid.
    if (!IsPaid(entry.SettleStatus))
        return;
    const QString oldMode = stored.SettleMode;
    const QString newMode = Code(entry.SettleMode);
    const qlonglong q = Whole(entry.Quantity);
    const qlonglong oq = Whole(stored.Quantity);
    const QString where = ProductWhere(TicketType, entry.ProductName);
    // The stored mode is the trimmed value and the entered mode the cleaned one. Both ticket modes
    // move stock by the difference, leaving tickets takes the stored count back out, and switching
    // to tickets adds the entered count.
    if (oldMode == TicketMode && newMode == TicketMode) {
        if (q != oq)
            Execute(StockUpdate(QStringLiteral("+ ") + Count(q - oq)) + where);
    } else if (oldMode == TicketMode) {
        Execute(StockUpdate(QStringLiteral("- ") + Count(oq)) + where);
    } else if (newMode == TicketMode) {
        AddTicketStock(entry, q);
    }
}

}  // namespace

void PostWaterNew(const OrderEntry& entry, Direction direction) {
    const bool paid = IsPaid(entry.SettleStatus);
    const QString mode = Code(entry.SettleMode);
    // The values must follow the column list exactly. SettleDate appears in both only when the
    // order is paid, so the two branches must stay paired.
    QStringList values = OrderLeadValues(entry);
    values << QuotedStr(entry.BackBucketType) << ShortestDecimal(entry.ReturnBuckets)
           << ShortestDecimal(entry.OweBuckets) << QuotedStr(entry.SettleStatus)
           << QuotedStr(entry.SettleMode) << QuotedStr(entry.DeliverName) << YesNoText(entry.IsWashMachine)
           << ShortestDecimal(entry.ShipSalary) << QuotedStr(entry.Memo);
    if (paid)
        values << DateTimeValue(entry.OrderDate);
    values << ShortestDecimal(entry.RentBuckets) << ShortestDecimal(entry.RentAmount);
    const qlonglong orderId = InsertOrder(
        QStringLiteral("Quantity, OnePrice, TotalPrice, BackBucketType, ") +
            QStringLiteral("ReturnBuckets, OweBuckets, SettleStatus, SettleMode, DeliverName, ") +
            (paid ? QStringLiteral("IsWashMachine, ShipSalary, Memo, SettleDate, RentBuckets, RentAmount) ")
                  : QStringLiteral("IsWashMachine, ShipSalary, Memo, RentBuckets, RentAmount) ")),
        values);

    // Only a paid sale settled with tickets uses tickets. It lowers the customer's ticket balance
    // and raises the product's ticket stock by the same whole quantity.
    const bool paidWithTickets = direction == Direction::Sale && mode == TicketMode && paid;
    QString customer =
        CustomerStart(entry, direction) + QStringLiteral(", OweBucketCount = OweBucketCount + ") +
        Count(Whole(entry.OweBuckets)) + QStringLiteral(", RentBucketCount = RentBucketCount + ") +
        Count(Whole(entry.RentBuckets)) + QStringLiteral(", RentBucketAmt = RentBucketAmt +") +
        ShortestDecimal(entry.RentAmount);
    if (paidWithTickets)
        customer += QStringLiteral(", TicketCount = TicketCount - ") + Count(Whole(entry.Quantity));
    // Mode "5" never adds to the unpaid amount.
    if (mode != QLatin1String("5") && IsUnpaid(entry.SettleStatus))
        customer += QStringLiteral(", UnPayAmt = UnPayAmt + ") + ShortestDecimal(entry.TotalPrice);
    Execute(customer + QStringLiteral(" where CustID = ") + CustomerKey(entry));

    if (paidWithTickets)
        AddTicketStock(entry, Whole(entry.Quantity));

    // Rented buckets add to the customer's deposit record, or create it the first time.
    if (Whole(entry.RentBuckets) > 0) {
        if (HasRentRecord(entry))
            AddRentedBuckets(entry, Whole(entry.RentBuckets));
        else
            InsertRentRecord(entry);
    }

    // The water product's stock is found by the entry's order type as ProductType. A sale of 4
    // gives "- 4" and a purchase gives "+ 4".
    const QString stockSign = direction == Direction::Sale ? QStringLiteral("- ") : QStringLiteral("+ ");
    Execute(StockUpdate(stockSign + Count(Whole(entry.Quantity))) +
            ProductWhere(QuotedStr(entry.OrderType), entry.ProductName));

    if (direction == Direction::Sale) {
        // Empty buckets returned on a sale are received into the stock of the bucket product the
        // customer handed back.
        ReceiveEmptyBuckets(entry.BackBucketType, Whole(entry.ReturnBuckets));
    } else if (HasEmptyBucketRow(entry.BackBucketType)) {
        // Empties handed back to the supplier leave our stock.
        Execute(StockUpdate(QStringLiteral("- ") + Count(Whole(entry.ReturnBuckets))) +
                ProductWhere(BucketType, entry.BackBucketType));
    } else {
        // With no stock row for the bucket product, the purchase is still posted. Only a notice is
        // deferred, and no bucket stock moves.
        DeferNotice(QStringLiteral("回桶产品库存没有信息!"));
    }

    // PaymentLedgerType gives no type for modes outside "1" to "5", and the header says an empty
    // type rejects the posting.
    InsertLedgerRow(entry, orderId, PaymentLedgerType(entry.SettleMode, direction));
}

void PostWaterChange(const OrderEntry& entry, qlonglong orderId, Direction direction) {
    // The stored order must be read before UpdateWaterOrder overwrites it, because every later
    // step takes its difference from these old values.
    const StoredOrder stored = ReadStoredOrder(orderId);
    const bool sale = direction == Direction::Sale;
    UpdateWaterOrder(entry, stored, orderId, direction);
    UpdateWaterCustomerOnChange(entry, stored, direction);
    MoveRentedBucketsOnChange(entry, stored);

    const qlonglong q = Whole(entry.Quantity);
    const qlonglong oq = Whole(stored.Quantity);
    // A sale with stored 10 and entered 12 gives "+ -2", so two more leave stock. A purchase moves
    // the opposite way.
    Execute(StockUpdate(QStringLiteral("+ ") + Count(sale ? oq - q : q - oq)) +
            ProductWhere(QuotedStr(entry.OrderType), entry.ProductName));

    MoveEmptyBucketsOnChange(entry, stored, direction);
    if (sale)
        MoveTicketStockOnChange(entry, stored);
    // An empty ledger type here keeps the stored one, so a change to an unbooked mode does not
    // reject the posting.
    UpdateLedgerRow(entry, stored.CostID, PaymentLedgerType(entry.SettleMode, direction));
}

}  // namespace posting
