/*
 * Posts orders of the two goods groups. For goods lent against a deposit, a new order inserts its
 * row, adds any unpaid amount to the customer, takes or returns a deposit in CustMortInfo under
 * settle mode "6" or "7", moves stock and writes its ledger row. A change reads the stored order
 * first, rewrites it, then moves the unpaid amount, deposit and stock by the difference between
 * stored and entered values, and updates the ledger row found by the stored CostID. Plain goods
 * follow the same path without deposits. The ledger type comes from the settle mode and the
 * direction.
 */
#include "sales/posting/goodsposting.h"

#include <QStringList>

#include "data/sqltext.h"
#include "sales/posting/goodsorder.h"

namespace posting {

namespace {

const QString DepositTaken = QStringLiteral("6");
const QString DepositReturned = QStringLiteral("7");

QString DepositWhere(const OrderEntry& entry) {
    // A deposit record is keyed by customer, product type and product name together.
    return QStringLiteral(" where CustID = ") + CustomerKey(entry) + QStringLiteral(" and MortType = ") +
           QuotedStr(entry.OrderType) + QStringLiteral(" and MortName = ") + QuotedStr(entry.ProductName);
}

bool HasDepositRecord(const OrderEntry& entry) {
    // Same condition as DepositWhere, so the test and the updates address the same record.
    return HasRows(QStringLiteral("Select * from CustMortInfo Where CustID = ") + CustomerKey(entry) +
                   QStringLiteral(" and MortType = ") + QuotedStr(entry.OrderType) +
                   QStringLiteral(" and MortName = ") + QuotedStr(entry.ProductName));
}

void AddDeposit(const OrderEntry& entry, qlonglong count, Money money) {
    // Count and amount move in one statement, so they cannot drift apart.
    Execute(QStringLiteral("Update CustMortInfo Set Quantity = Quantity + ") + Count(count) +
            QStringLiteral(",Amount = Amount + ") + ShortestDecimal(money) + DepositWhere(entry));
}

void SubtractDeposit(const OrderEntry& entry, qlonglong count, Money money) {
    Execute(QStringLiteral("Update CustMortInfo Set Quantity = Quantity - ") + Count(count) +
            QStringLiteral(",Amount = Amount - ") + ShortestDecimal(money) + DepositWhere(entry));
}

void InsertDeposit(const OrderEntry& entry, qlonglong count, Money price, Money money) {
    const QStringList values{CustomerKey(entry),   QuotedStr(entry.OrderType), QuotedStr(entry.ProductName),
                             Count(count),         ShortestDecimal(price),     ShortestDecimal(money),
                             QuotedStr(entry.Memo)};
    // The insert names no columns, so the values must follow CustMortInfo's column order:
    // customer, type, name, count, price, amount, memo.
    Execute(QStringLiteral("Insert into CustMortInfo Values(") + values.join(QLatin1Char(',')) +
            QLatin1Char(')'));
}

void TakeDeposit(const OrderEntry& entry) {
    const qlonglong q = Whole(entry.Quantity);
    // An existing record accumulates count and total; a new one also stores the unit price.
    if (HasDepositRecord(entry))
        AddDeposit(entry, q, entry.TotalPrice);
    else
        InsertDeposit(entry, q, entry.OnePrice, entry.TotalPrice);
}

void ReturnDeposit(const OrderEntry& entry, Money priceOfNewRecord) {
    const qlonglong q = Whole(entry.Quantity);
    // A missing record is created negative: returning 3 worth 60 with none on file stores -3 and
    // -60.
    if (HasDepositRecord(entry))
        SubtractDeposit(entry, q, entry.TotalPrice);
    else
        InsertDeposit(entry, -q, priceOfNewRecord, -entry.TotalPrice);
}

// Modes "1"–"4" and "6" book as "I", "7" as "O", both swapped for a purchase; "5" books "N". Any
// other mode answers empty, which makes a new ledger row throw and roll back, and leaves CostType
// as stored on a change.
QString DepositLedgerType(const QString& mode, Direction direction) {
    const QString code = Code(mode);
    if (IsPaymentMode(code) || code == DepositTaken)
        return LedgerTypeFor(direction, QStringLiteral("I"));
    if (code == QLatin1String("5"))
        return QStringLiteral("N");
    if (code == DepositReturned)
        return LedgerTypeFor(direction, QStringLiteral("O"));
    return {};
}

QString PlainLedgerType(const QString& mode, Direction direction) {
    // Only a payment mode books as income (swapped for a purchase); every other mode, including
    // "6", "7" and blank, books "N".
    return IsPaymentMode(mode) ? LedgerTypeFor(direction, QStringLiteral("I")) : QStringLiteral("N");
}

bool IsOrdinaryMode(const QString& code) {
    // Blank, a payment mode or "5" move no deposit.
    return code.isEmpty() || IsPaymentMode(code) || code == QLatin1String("5");
}

void MoveDepositOnChange(const OrderEntry& entry, const StoredOrder& stored) {
    const QString oldMode = stored.SettleMode;
    const QString newMode = Code(entry.SettleMode);
    const qlonglong q = Whole(entry.Quantity);
    const qlonglong oq = Whole(stored.Quantity);
    const Money t = entry.TotalPrice;
    const Money ot = stored.TotalPrice;
    // A blank new mode is not ordinary here, so it leaves deposits untouched, although a blank old
    // mode counts as ordinary below.
    const bool newOrdinary = !newMode.isEmpty() && IsOrdinaryMode(newMode);
    if (newMode == DepositTaken) {
        // From ordinary the whole entry is taken; from "6" only the difference; from "7" the old
        // return is undone and the new taking added: stored 2 for 40, new 3 for 60 adds 5 and 100.
        if (IsOrdinaryMode(oldMode))
            TakeDeposit(entry);
        else if (oldMode == DepositTaken)
            AddDeposit(entry, q - oq, t - ot);
        else if (oldMode == DepositReturned)
            AddDeposit(entry, oq + q, ot + t);
    } else if (newMode == DepositReturned) {
        // Ordinary to returned creates a missing record at -OnePrice; from "6" both the old taking
        // and the new return are subtracted.
        if (IsOrdinaryMode(oldMode))
            ReturnDeposit(entry, -entry.OnePrice);
        else if (oldMode == DepositTaken)
            SubtractDeposit(entry, oq + q, ot + t);
        else if (oldMode == DepositReturned)
            SubtractDeposit(entry, q - oq, t - ot);
    } else if (newOrdinary) {
        // Back to an ordinary mode undoes the stored deposit movement. Other old modes leave
        // deposits as they are.
        if (oldMode == DepositTaken)
            SubtractDeposit(entry, oq, ot);
        else if (oldMode == DepositReturned)
            AddDeposit(entry, oq, ot);
    }
}

qlonglong DepositStockMovementOnChange(const OrderEntry& entry, const StoredOrder& stored) {
    // The answer is added to stock: a sale lowers it and a return raises it. Stored 2 not
    // returned, now 3 returned gives +5; both ordinary, stored 5 now 3 gives +2 back; both
    // returned gives q - oq.
    const bool wasReturned = stored.SettleMode == DepositReturned;
    const bool isReturned = Code(entry.SettleMode) == DepositReturned;
    const qlonglong q = Whole(entry.Quantity);
    const qlonglong oq = Whole(stored.Quantity);
    if (!wasReturned && isReturned)
        return oq + q;
    if (wasReturned && !isReturned)
        return -oq - q;
    if (wasReturned && isReturned)
        return q - oq;
    return oq - q;
}

}  // namespace

void AddUnpaidOfNewGoodsOrder(const OrderEntry& entry) {
    // Only an unpaid order that is not no-charge ("5") raises UnPayAmt.
    if (!IsUnpaid(entry.SettleStatus) || Code(entry.SettleMode) == QLatin1String("5"))
        return;
    Execute(QStringLiteral("Update CustInfo set UnPayAmt = UnPayAmt + ") + ShortestDecimal(entry.TotalPrice) +
            QStringLiteral(" where CustID = ") + CustomerKey(entry));
}

void PostDepositGoodsNew(const OrderEntry& entry, Direction direction) {
    // The order row comes first so its key exists for the ledger row.
    const qlonglong orderId = InsertGoodsOrder(entry);
    AddUnpaidOfNewGoodsOrder(entry);

    const QString mode = Code(entry.SettleMode);
    const bool sale = direction == Direction::Sale;
    // Other modes move no deposit; a sale's return records the deposit at OnePrice, a purchase's
    // at -OnePrice.
    if (mode == DepositTaken)
        TakeDeposit(entry);
    else if (mode == DepositReturned)
        ReturnDeposit(entry, sale ? entry.OnePrice : -entry.OnePrice);

    // A purchase always raises stock, and so does a sale whose goods come back under "7". This is
    // an update only, so nothing changes when no stock row matches.
    const bool stockRises = !sale || mode == DepositReturned;
    Execute(StockUpdate((stockRises ? QStringLiteral("+ ") : QStringLiteral("- ")) +
                        Count(Whole(entry.Quantity))) +
            EntryProductWhere(entry));

    // An empty ledger type throws inside InsertLedger, rolling back the order, deposit and stock
    // statements above.
    InsertLedgerRow(entry, orderId, DepositLedgerType(entry.SettleMode, direction));
}

void PostDepositGoodsChange(const OrderEntry& entry, qlonglong orderId, Direction direction) {
    // Read before the update so every difference is taken against the old values; a missing order
    // throws.
    const StoredOrder stored = ReadStoredOrder(orderId);
    UpdateGoodsOrder(entry, stored, orderId);
    UpdateUnpaidOnChange(stored, entry);
    MoveDepositOnChange(entry, stored);

    // A purchase adds q - oq; stored 5 and new 3 adds -2.
    const qlonglong movement = direction == Direction::Sale ? DepositStockMovementOnChange(entry, stored)
                                                            : Whole(entry.Quantity) - Whole(stored.Quantity);
    Execute(StockUpdate(QStringLiteral("+ ") + Count(movement)) + EntryProductWhere(entry));

    UpdateLedgerRow(entry, stored.CostID, DepositLedgerType(entry.SettleMode, direction));
}

void PostPlainGoodsNew(const OrderEntry& entry, Direction direction) {
    const qlonglong orderId = InsertGoodsOrder(entry);
    AddUnpaidOfNewGoodsOrder(entry);

    MoveEntryStock(entry, direction);

    InsertLedgerRow(entry, orderId, PlainLedgerType(entry.SettleMode, direction));
}

void PostPlainGoodsChange(const OrderEntry& entry, qlonglong orderId, Direction direction) {
    const StoredOrder stored = ReadStoredOrder(orderId);
    UpdateGoodsOrder(entry, stored, orderId);
    UpdateUnpaidOnChange(stored, entry);

    // Doubles are compared exactly, but only whole parts move: 2.3 to 2.7 runs an update by 0. For
    // a sale, stored 5 and new 3 give "- -2", which raises stock by 2.
    if (entry.Quantity != stored.Quantity) {
        const qlonglong difference = Whole(entry.Quantity) - Whole(stored.Quantity);
        Execute(StockUpdate(direction == Direction::Sale ? QStringLiteral("- ") + Count(difference)
                                                         : QStringLiteral("+ ") + Count(difference)) +
                EntryProductWhere(entry));
    }

    UpdateLedgerRow(entry, stored.CostID, PlainLedgerType(entry.SettleMode, direction));
}

}  // namespace posting
