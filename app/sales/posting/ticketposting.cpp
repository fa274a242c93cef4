/*
 * Posts ticket orders, both new and changed, keeping the customer's ticket count, unpaid amount,
 * product stock and ledger row in step with the order row. A change reads the stored order before
 * overwriting it, so every balance moves by the difference between the stored and entered values.
 */
#include "sales/posting/ticketposting.h"

#include "data/sqltext.h"
#include "sales/posting/goodsorder.h"

namespace posting {

void PostTicketsNew(const OrderEntry& entry, Direction direction) {
    const qlonglong orderId = InsertGoodsOrder(entry);
    const qlonglong q = Whole(entry.Quantity);

    QString customer = QStringLiteral("Update CustInfo set TicketCount = TicketCount + ") + Count(q);
    // Mode "5" never adds to the unpaid amount, even when the status is unpaid.
    if (Code(entry.SettleMode) != QLatin1String("5") && IsUnpaid(entry.SettleStatus))
        customer += QStringLiteral(", UnPayAmt = UnPayAmt + ") + ShortestDecimal(entry.TotalPrice);
    Execute(customer + QStringLiteral(" where CustID = ") + CustomerKey(entry));

    MoveEntryStock(entry, direction);

    InsertLedgerRow(entry, orderId, PaymentLedgerType(entry.SettleMode, direction));
}

void PostTicketsChange(const OrderEntry& entry, qlonglong orderId, Direction direction) {
    const StoredOrder stored = ReadStoredOrder(orderId);
    UpdateGoodsOrder(entry, stored, orderId);
    const qlonglong q = Whole(entry.Quantity);
    const qlonglong oq = Whole(stored.Quantity);

    // The ticket count moves the same way for sales and purchases: stored 10, entered 7 gives "+
    // -3".
    QString customer = QStringLiteral("Update CustInfo set TicketCount = TicketCount + ") + Count(q - oq);
    const QString unpaid = UnpaidMovement(stored, entry);
    if (!unpaid.isEmpty())
        customer += QStringLiteral(", UnPayAmt = UnPayAmt ") + unpaid;
    Execute(customer + QStringLiteral(" where CustID = ") + CustomerKey(entry));

    // Stored 10 and entered 7 puts 3 back into stock for a sale and takes 3 off for a purchase.
    const qlonglong movement = direction == Direction::Sale ? oq - q : q - oq;
    Execute(StockUpdate(QStringLiteral("+ ") + Count(movement)) + EntryProductWhere(entry));

    UpdateLedgerRow(entry, stored.CostID, PaymentLedgerType(entry.SettleMode, direction));
}

}  // namespace posting
