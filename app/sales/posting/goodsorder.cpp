/*
 * Builds the order-row and stock-row statements that the ticket and goods postings share. The
 * insert assembles the lead values plus settlement fields, with SettleDate only for a paid order,
 * and answers the new key through InsertOrder. The update rewrites the same fields of a stored
 * order. The stock helpers find, create or move the ProductInfo row matched by the entry's type
 * and product name.
 */
#include "sales/posting/goodsorder.h"

#include <QStringList>

#include "data/sqltext.h"

namespace posting {

qlonglong InsertGoodsOrder(const OrderEntry& entry) {
    // A paid order also stores SettleDate, set to the order date; an unpaid one leaves that column
    // out of both lists.
    const bool paid = IsPaid(entry.SettleStatus);
    QStringList values = OrderLeadValues(entry);
    // These values must follow the column list below in order: the lead values already end with
    // Quantity, OnePrice and TotalPrice, the first three columns named there.
    values << QuotedStr(entry.SettleStatus) << QuotedStr(entry.SettleMode) << QuotedStr(entry.DeliverName);
    if (paid)
        values << DateTimeValue(entry.OrderDate);
    values << QuotedStr(entry.Memo);
    // The column text ends with ")" because OrderInsert writes "Values(" right after it.
    return InsertOrder(QStringLiteral("Quantity, OnePrice, TotalPrice, ") +
                           (paid ? QStringLiteral("SettleStatus, SettleMode, DeliverName, SettleDate, Memo)")
                                 : QStringLiteral("SettleStatus, SettleMode, DeliverName, Memo)")),
                       values);
}

void UpdateGoodsOrder(const OrderEntry& entry, const StoredOrder& stored, qlonglong orderId) {
    // SettleDateOnChange gives either nothing or an assignment ending in a comma, so the Memo
    // assignment follows correctly in both cases.
    Execute(QStringLiteral("Update Orders Set OrderDate = ") + DateTimeValue(entry.OrderDate) +
            QStringLiteral(",Quantity = ") + ShortestDecimal(entry.Quantity) +
            QStringLiteral(",OnePrice = ") + ShortestDecimal(entry.OnePrice) +
            QStringLiteral(",TotalPrice = ") + ShortestDecimal(entry.TotalPrice) +
            QStringLiteral(",SettleStatus = ") + QuotedStr(entry.SettleStatus) +
            QStringLiteral(",SettleMode = ") + QuotedStr(entry.SettleMode) +
            QStringLiteral(",DeliverName = ") + QuotedStr(entry.DeliverName) + QLatin1Char(',') +
            SettleDateOnChange(stored, entry) + QStringLiteral("Memo = ") + QuotedStr(entry.Memo) +
            QStringLiteral(" where OrderID = ") + QString::number(orderId));
}

QString EntryProductWhere(const OrderEntry& entry) {
    return QStringLiteral(" where ProductType = ") + QuotedStr(entry.OrderType) +
           QStringLiteral(" and ProductName = ") + QuotedStr(entry.ProductName);
}

bool HasEntryStockRow(const OrderEntry& entry) {
    // Matches on the same type and product as EntryProductWhere; both must stay in step for the
    // existence test to agree with the update.
    return HasRows(QStringLiteral("Select * from ProductInfo Where ProductType = ") +
                   QuotedStr(entry.OrderType) + QStringLiteral(" and ProductName = ") +
                   QuotedStr(entry.ProductName));
}

void InsertEntryStockRow(const OrderEntry& entry, qlonglong quantity) {
    Execute(QStringLiteral("Insert into ProductInfo(ProductName, ProductType, QuantityInStore) Values(") +
            QuotedStr(entry.ProductName) + QLatin1Char(',') + QuotedStr(entry.OrderType) + QLatin1Char(',') +
            Count(quantity) + QLatin1Char(')'));
}

void MoveEntryStock(const OrderEntry& entry, Direction direction) {
    const bool sale = direction == Direction::Sale;
    // The quantity is truncated toward zero, so 2.7 moves 2.
    const qlonglong q = Whole(entry.Quantity);
    // An existing row is moved by the quantity; otherwise a new row starts at -q for a sale, so
    // stock can begin negative.
    if (HasEntryStockRow(entry))
        Execute(StockUpdate((sale ? QStringLiteral("- ") : QStringLiteral("+ ")) + Count(q)) +
                EntryProductWhere(entry));
    else
        InsertEntryStockRow(entry, sale ? -q : q);
}

}  // namespace posting
