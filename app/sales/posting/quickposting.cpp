/*
 * Writes the quick entry of the order tab as one order row, one customer update, one stock
 * movement and one ledger row, in that order. The order insert has to come first because its new
 * number links the ledger row. The entry's posting group picks the customer statement and how
 * stock moves. The supplier flag picks the stock sign for groups other than plain goods, and the
 * ledger type.
 */
#include "sales/posting/quickposting.h"

#include <QStringList>

#include "data/sqltext.h"
#include "sales/posting/goodsorder.h"
#include "sales/posting/postingsupport.h"

namespace posting {

namespace {

// Every group adds the full total to the unpaid amount, because the quick ledger row records
// nothing received. Water also stamps the delivery date, and tickets raise the ticket count by the
// whole quantity.
QString CustomerMovement(const OrderEntry& entry) {
    const QString unpaid = QStringLiteral("UnPayAmt = UnPayAmt + ") + ShortestDecimal(entry.TotalPrice);
    switch (GroupOfPosition(entry.OrderTypePosition)) {
        case PostingGroup::Water:
            return QStringLiteral("Update CustInfo set LastDeliverDate = ") +
                   DateLiteral(entry.OrderDate.date()) + QStringLiteral(", ") + unpaid;
        case PostingGroup::Tickets:
            return QStringLiteral("Update CustInfo set TicketCount = TicketCount + ") +
                   Count(Whole(entry.Quantity)) + QStringLiteral(", ") + unpaid;
        default:
            return QStringLiteral("Update CustInfo set ") + unpaid;
    }
}

}  // namespace

void PostQuick(const OrderEntry& entry, bool fromSupplier) {
    const bool water = GroupOfPosition(entry.OrderTypePosition) == PostingGroup::Water;
    // The lead values are followed by fixed settle mode and status values and the memo, matching
    // the three trailing column names.
    const QStringList values = OrderLeadValues(entry)
                               << QStringLiteral("'1'") << QStringLiteral("'2'") << QuotedStr(entry.Memo);
    const qlonglong orderId = InsertOrder(QStringLiteral("Quantity, OnePrice, TotalPrice, ") +
                                              (water ? QStringLiteral("SettleMode, SettleStatus, Memo) ")
                                                     : QStringLiteral("SettleMode, SettleStatus, Memo)")),
                                          values);

    Execute(CustomerMovement(entry) + QStringLiteral(" where CustID = ") + CustomerKey(entry));

    const qlonglong q = Whole(entry.Quantity);
    // Plain goods always lose stock here, whatever fromSupplier says. A product without a stock
    // row gets one holding the negative count, so 3 sold gives a row of -3.
    if (GroupOfPosition(entry.OrderTypePosition) == PostingGroup::PlainGoods) {
        if (HasEntryStockRow(entry))
            Execute(StockUpdate(QStringLiteral("- ") + Count(q)) + EntryProductWhere(entry));
        else
            InsertEntryStockRow(entry, -q);
    } else {
        Execute(StockUpdate((fromSupplier ? QStringLiteral("+ ") : QStringLiteral("- ")) + Count(q)) +
                EntryProductWhere(entry));
    }

    InsertQuickLedgerRow(entry, orderId, fromSupplier ? QStringLiteral("O") : QStringLiteral("I"));
}

}  // namespace posting
