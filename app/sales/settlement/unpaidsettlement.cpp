/*
 * Settles a customer's unpaid orders in the database and works out how much a settlement lowers
 * the customer's figures. SettleOrders runs settleOne for each row inside one transaction.
 * settleOne first moves the order from unpaid to settled with a guarded update. Only when exactly
 * one row changed does it lower the customer's balances through customerUpdate and write the total
 * into the order's CostInfo row. SettlementFigures sums the same rows with the same isCharged and
 * wholeTickets rules, so the figures it reports match what the statements posted.
 */
#include "sales/settlement/unpaidsettlement.h"

#include <QStringList>
#include <cmath>

#include "data/dmwater.h"
#include "data/sqltext.h"
#include "data/transaction.h"

namespace {

const QString NoChargeMode = QStringLiteral("5");
const QString UnpaidStatus = QStringLiteral("2");

bool isCharged(const DataSet& orders, int row) {
    // The stored mode is trimmed before the comparison, so a padded "5 " still counts as no
    // charge.
    return orders.text(row, QStringLiteral("SettleMode")).trimmed() != NoChargeMode;
}

// Ticket balances move by whole tickets, as the postings move them.
qlonglong wholeTickets(const DataSet& orders, int row) {
    // std::trunc drops the fraction toward zero: a quantity of 2.7 lowers the balance by 2, and
    // -1.5 by -1.
    return static_cast<qlonglong>(std::trunc(orders.number(row, QStringLiteral("Quantity"))));
}

// The customer number as the postings store it: trimmed.
QString customerKey(const DataSet& orders, int row) {
    return QuotedTrim(orders.text(row, QStringLiteral("CustID")));
}

// Builds one statement for both balances, or an empty string for a cash settlement of a no-charge
// order, so settleOne never sends an Update with an empty Set list. Example: tickets on a charged
// order of 3 tickets gives "TicketCount = TicketCount - 3, UnPayAmt = UnPayAmt - " followed by the
// total.
QString customerUpdate(const DataSet& orders, int row, SettleMethod method) {
    QStringList clauses;
    if (method == SettleMethod::Tickets)
        clauses << QStringLiteral("TicketCount = TicketCount - ") +
                       QString::number(wholeTickets(orders, row));
    if (isCharged(orders, row))
        clauses << QStringLiteral("UnPayAmt = UnPayAmt - ") +
                       ShortestDecimal(orders.money(row, QStringLiteral("TotalPrice")));
    if (clauses.isEmpty())
        return {};
    return QStringLiteral("Update CustInfo Set ") + clauses.join(QStringLiteral(", ")) +
           QStringLiteral(" Where CustID = ") + customerKey(orders, row);
}

void settleOne(TDMWater& dm, const DataSet& orders, int row, SettleMethod method, const QString& now) {
    const Money total = orders.money(row, QStringLiteral("TotalPrice"));
    const qlonglong orderId = orders.integer(row, QStringLiteral("OrderID"));
    // The SettleStatus condition makes this update a check as well. An order another counter has
    // already settled matches no row, so the count is 0, and the throw below makes the transaction
    // roll back every order of the list.
    const qint64 settled = dm.ExecSql(QStringLiteral("Update Orders Set SettleStatus = ") +
                                      QuotedStr(QStringLiteral("1")) + QStringLiteral(", SettleDate = ") +
                                      now + QStringLiteral(" Where OrderID = ") + QString::number(orderId) +
                                      QStringLiteral(" and SettleStatus = ") + QuotedStr(UnpaidStatus));
    if (settled != 1)
        throw OrderSettledElsewhere(orderId);
    if (const QString sql = customerUpdate(orders, row, method); !sql.isEmpty())
        dm.ExecSql(sql);
    // RealAmt is overwritten with this order's total, whatever the ledger row held before.
    dm.ExecSql(QStringLiteral("Update CostInfo Set RealAmt = ") + ShortestDecimal(total) +
               QStringLiteral(" Where CostID = ") +
               QString::number(orders.integer(row, QStringLiteral("CostID"))));
}

}  // namespace

OrderSettledElsewhere::OrderSettledElsewhere(qlonglong orderId)
    : DatabaseError(QStringLiteral("单据 %1 已在另一个收银台结算。").arg(orderId)), orderId_(orderId) {}

UnpaidSettlement SettlementFigures(const DataSet& orders, SettleMethod method) {
    UnpaidSettlement figures;
    for (int row = 0; row < orders.recordCount(); ++row) {
        if (isCharged(orders, row))
            figures.unpaidLowered += orders.money(row, QStringLiteral("TotalPrice"));
        if (method == SettleMethod::Tickets)
            figures.ticketsLowered += wholeTickets(orders, row);
    }
    return figures;
}

UnpaidSettlement SettleOrders(const DataSet& orders, SettleMethod method, const QDateTime& now) {
    TDMWater& dm = DataModule();
    const QString settleDate = QuotedStr(SqlDateTimeText(now));
    RunInTransaction(dm, [&] {
        for (int row = 0; row < orders.recordCount(); ++row)
            settleOne(dm, orders, row, method, settleDate);
    });
    // The figures are worked out only after the transaction returned, so a throw leaves the caller
    // with no result at all. An empty list gives settled false and zero figures.
    UnpaidSettlement result = SettlementFigures(orders, method);
    result.settled = orders.recordCount() > 0;
    return result;
}
