/*
 * Shared machinery of every posting. RunPosting runs a group's statements in one transaction on
 * the data module, turns database errors and rejections into false with a saved reason, and
 * afterwards shows notices queued during the run. Around it sit small SQL helpers, the Orders
 * insert whose key is read back as the largest OrderID, ledger rows in CostInfo tied to their
 * order through CostID, reading a stored order, and the unpaid-amount movement between a stored
 * order and its new entry. The failure text and notice queue are file-level state, reset at the
 * start of each run.
 */
#include "sales/posting/postingsupport.h"

#include <QStringList>
#include <cmath>
#include <utility>

#include "clock.h"
#include "data/databaseerror.h"
#include "data/dataset.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "data/transaction.h"
#include "ui/messageservice.h"

namespace posting {

namespace {

// Cleared at the start of each run, so it is empty after a commit.
QString lastFailure;
// Filled by DeferNotice while a transaction is open.
QStringList deferredNotices;

// A message box runs its own event loop, which could start statements on the connection while the
// posting's transaction is open; notices wait until it has ended.
void ShowDeferredNotices() {
    // The queue is emptied before any box opens, so a posting started meanwhile begins with an
    // empty queue and no notice is shown twice.
    const QStringList notices = std::exchange(deferredNotices, {});
    for (const QString& notice : notices)
        ShowInfo(notice);
}

bool RunStatements(const std::function<void()>& statements) {
    lastFailure.clear();
    try {
        RunInTransaction(DataModule(), [&] {
            // A transaction run again after a conflict defers its notices anew.
            deferredNotices.clear();
            statements();
        });
        return true;
    } catch (const DatabaseError& e) {
        lastFailure = e.text();
    } catch (const PostingRejected& e) {
        lastFailure = QString::fromStdString(e.what());
    } catch (...) {
        deferredNotices.clear();
        throw;
    }
    return false;
}

}  // namespace

bool RunPosting(const std::function<void()>& statements) {
    const bool committed = RunStatements(statements);
    // Runs after success and failure alike; notices queued before a database error are still
    // shown.
    ShowDeferredNotices();
    return committed;
}

void DeferNotice(const QString& text) {
    deferredNotices << text;
}

QString LastFailure() {
    return lastFailure;
}

void Execute(const QString& sql) {
    DataModule().ExecSql(sql);
}

bool HasRows(const QString& sql) {
    DataSet rows;
    DataModule().OpenQuery(rows, sql);
    // True when the query answers at least one row.
    return !rows.isEmpty();
}

qlonglong MaxKey(const QString& sql) {
    DataSet rows;
    DataModule().OpenQuery(rows, sql);
    // An empty result, no columns or NULL (as Max gives on an empty table) throws a rejection,
    // which rolls the posting back.
    if (rows.isEmpty() || rows.fieldCount() == 0 || rows.value(0, 0).isNull())
        throw PostingRejected("没有取得新的单据号");
    return rows.value(0, 0).toLongLong();
}

QString StockUpdate(const QString& movement) {
    // The movement carries its sign: "- 3" gives "QuantityInStore - 3".
    return QStringLiteral("Update ProductInfo Set QuantityInStore = QuantityInStore ") + movement;
}

qlonglong Whole(double value) {
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<qlonglong>(std::trunc(value));
}

QString Count(qlonglong value) {
    return QString::number(value);
}

QString DateTimeValue(const QDateTime& dateTime) {
    return QuotedStr(SqlDateTimeText(dateTime));
}

QString CustomerKey(const OrderEntry& entry) {
    return QuotedTrim(entry.CustID);
}

QString Code(const QString& code) {
    return code.trimmed();
}

bool IsPaid(const QString& status) {
    // Only a trimmed "1"; any other code is neither paid nor, unless "2", unpaid.
    return Code(status) == QLatin1String("1");
}

bool IsUnpaid(const QString& status) {
    return Code(status) == QLatin1String("2");
}

QString OrderInsert(const QString& columns, const QStringList& values) {
    // The columns must end with ")"; the values must cover the eight named columns and then those
    // passed in.
    return QStringLiteral("Insert into Orders (OrderDate, OrderType, CustID, CustName, ") +
           QStringLiteral("CustTel, CustAddr, ContactName, ProductName, ") + columns +
           QStringLiteral("Values(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

qlonglong InsertOrder(const QString& columns, const QStringList& values) {
    Execute(OrderInsert(columns, values));
    // The new key is taken as the largest OrderID, read inside the same transaction right after
    // the insert.
    return MaxKey(QStringLiteral("Select Max(OrderID) from Orders"));
}

QStringList OrderLeadValues(const OrderEntry& entry) {
    // Eleven values: the eight lead columns, then Quantity, OnePrice and TotalPrice.
    return {
        DateTimeValue(entry.OrderDate),  QuotedStr(entry.OrderType),       CustomerKey(entry),
        QuotedStr(entry.CustName),       QuotedStr(entry.CustTel),         QuotedStr(entry.CustAddr),
        QuotedStr(entry.ContactName),    QuotedStr(entry.ProductName),     ShortestDecimal(entry.Quantity),
        ShortestDecimal(entry.OnePrice), ShortestDecimal(entry.TotalPrice)};
}

namespace {

// costName arrives already formatted: quoted for ordinary postings, a bare number for quick ones.
void InsertLedger(const OrderEntry& entry, const QString& costName, const QString& costType, Money realAmt,
                  qlonglong orderId) {
    // Without a ledger type the row cannot be booked, and an order without its row must not stay.
    if (costType.isEmpty())
        throw PostingRejected("结算方式在本类单据中不记帐");
    const QStringList values{DateTimeValue(entry.OrderDate),
                             costName,
                             QuotedStr(costType),
                             ShortestDecimal(entry.TotalPrice),
                             ShortestDecimal(realAmt),
                             QuotedTrim(entry.Memo),
                             QuotedTrim(entry.AgentName),
                             QuotedStr(QStringLiteral("1")),
                             YesNoText(true)};
    Execute(QStringLiteral("Insert into CostInfo(CostDate,  CostName, CostType, CostAmt, RealAmt, Memo,") +
            QStringLiteral(" AgentName, MoneySrc, IsValid)") + QStringLiteral(" Values(") +
            values.join(QLatin1Char(',')) + QLatin1Char(')'));
    // Read as the largest CostID and stored on the order, so a later change finds this row through
    // the order.
    const qlonglong costId = MaxKey(QStringLiteral("Select Max(CostID) from CostInfo"));
    Execute(QStringLiteral("Update Orders Set CostID = ") + QString::number(costId) +
            QStringLiteral(" Where OrderID = ") + QString::number(orderId));
}

}  // namespace

void InsertLedgerRow(const OrderEntry& entry, qlonglong orderId, const QString& costType) {
    // A paid order records its total as received; otherwise the received amount is zero.
    const Money realAmt = IsPaid(entry.SettleStatus) ? entry.TotalPrice : Money();
    InsertLedger(entry, QuotedStr(QString::number(orderId)), costType, realAmt, orderId);
}

void InsertQuickLedgerRow(const OrderEntry& entry, qlonglong orderId, const QString& costType) {
    // A quick row always records zero received.
    InsertLedger(entry, QString::number(orderId), costType, Money(), orderId);
}

void UpdateLedgerRow(const OrderEntry& entry, qlonglong costId, const QString& costType) {
    QString sql =
        QStringLiteral("Update CostInfo Set CostDate = ") + DateTimeValue(entry.OrderDate) + QLatin1Char(',');
    // An empty type leaves the stored CostType instead of failing.
    if (!costType.isEmpty())
        sql += QStringLiteral(" CostType = ") + QuotedStr(costType) + QLatin1Char(',');
    const Money realAmt = IsPaid(entry.SettleStatus) ? entry.TotalPrice : Money();
    sql += QStringLiteral("CostAmt = ") + ShortestDecimal(entry.TotalPrice) + QLatin1Char(',') +
           QStringLiteral("RealAmt = ") + ShortestDecimal(realAmt) + QLatin1Char(',') +
           QStringLiteral("Memo = ") + QuotedTrim(entry.Memo) + QLatin1Char(',') +
           QStringLiteral("AgentName = ") + QuotedTrim(entry.AgentName) + QStringLiteral(" where CostID = ") +
           QString::number(costId);
    Execute(sql);
}

// A purchase swaps "I" and "O"; "N" and other types stay unchanged.
QString LedgerTypeFor(Direction direction, const QString& saleType) {
    if (direction == Direction::Sale)
        return saleType;
    if (saleType == QLatin1String("I"))
        return QStringLiteral("O");
    if (saleType == QLatin1String("O"))
        return QStringLiteral("I");
    return saleType;
}

bool IsPaymentMode(const QString& mode) {
    const QString code = Code(mode);
    return code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3") ||
           code == QLatin1String("4");
}

// Like the deposit rule without "6" and "7": those and any other code answer empty.
QString PaymentLedgerType(const QString& mode, Direction direction) {
    if (IsPaymentMode(mode))
        return LedgerTypeFor(direction, QStringLiteral("I"));
    if (Code(mode) == QLatin1String("5"))
        return QStringLiteral("N");
    return {};
}

StoredOrder ReadStoredOrder(qlonglong orderId) {
    DataSet rows;
    DataModule().OpenQuery(
        rows, QStringLiteral("Select * from Orders where OrderID = ") + QString::number(orderId));
    // Changing an order that is gone would move counters for nothing.
    if (rows.isEmpty())
        throw PostingRejected("原单据已不存在");
    StoredOrder stored;
    stored.Quantity = rows.number(0, QStringLiteral("Quantity"));
    stored.TotalPrice = rows.money(0, QStringLiteral("TotalPrice"));
    stored.ReturnBuckets = rows.number(0, QStringLiteral("ReturnBuckets"));
    stored.OweBuckets = rows.number(0, QStringLiteral("OweBuckets"));
    stored.RentBuckets = rows.number(0, QStringLiteral("RentBuckets"));
    stored.RentAmount = rows.money(0, QStringLiteral("RentAmount"));
    stored.BackBucketType = rows.text(0, QStringLiteral("BackBucketType"));
    // Codes are trimmed here so later comparisons with literals need no trimming.
    stored.SettleMode = Code(rows.text(0, QStringLiteral("SettleMode")));
    stored.SettleStatus = Code(rows.text(0, QStringLiteral("SettleStatus")));
    stored.CostID = rows.integer(0, QStringLiteral("CostID"));
    return stored;
}

QString SettleDateOnChange(const StoredOrder& stored, const OrderEntry& entry) {
    // SettleDate is stamped with the current time only when an unpaid order becomes paid;
    // otherwise the assignment is omitted. It ends with a comma for the next assignment.
    if (stored.SettleStatus != QLatin1String("2") || !IsPaid(entry.SettleStatus))
        return {};
    return QStringLiteral("SettleDate = ") + DateTimeValue(Now()) + QLatin1Char(',');
}

QString UnpaidMovement(const StoredOrder& stored, const OrderEntry& entry) {
    const QString noCharge = QStringLiteral("5");
    const bool wasCharged = stored.SettleMode != noCharge;
    const bool isCharged = Code(entry.SettleMode) != noCharge;
    const bool wasUnpaid = stored.SettleStatus == QLatin1String("2");
    const bool isUnpaid = IsUnpaid(entry.SettleStatus);
    const bool isPaid = IsPaid(entry.SettleStatus);
    const bool wasPaid = stored.SettleStatus == QLatin1String("1");
    const QString minusStored = QStringLiteral("- ") + ShortestDecimal(stored.TotalPrice);
    const QString plusNew = QStringLiteral("+ ") + ShortestDecimal(entry.TotalPrice);
    // Leaving "5" while unpaid adds the new total, entering "5" removes the stored one if it was
    // owed, and a no-charge order stays out of it. A stored blank mode counts as charged.
    if (wasCharged && !isCharged)
        return wasUnpaid ? minusStored : QString();
    if (!wasCharged && isCharged)
        return isUnpaid ? plusNew : QString();
    if (!wasCharged)
        return {};
    // Unpaid 100 now paid gives "- 100"; paid now unpaid at 120 gives "+ 120"; paid to paid moves
    // nothing.
    if (wasUnpaid && isPaid)
        return minusStored;
    if (wasPaid && isUnpaid)
        return plusNew;
    if (wasUnpaid && isUnpaid)
        return QStringLiteral("+ ") + ShortestDecimal(entry.TotalPrice - stored.TotalPrice);
    return {};
}

void UpdateUnpaidOnChange(const StoredOrder& stored, const OrderEntry& entry) {
    const QString movement = UnpaidMovement(stored, entry);
    // No movement runs no statement.
    if (movement.isEmpty())
        return;
    Execute(QStringLiteral("Update CustInfo Set UnPayAmt = UnPayAmt ") + movement +
            QStringLiteral(" where CustID = ") + CustomerKey(entry));
}

}  // namespace posting
