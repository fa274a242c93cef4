#pragma once

#include <QDateTime>
#include <QString>

#include "data/databaseerror.h"
#include "data/dataset.h"
#include "data/money.h"

// Settling a customer's unpaid orders after the fact, in cash or with the customer's water tickets.
// No widgets: the settlement window collects the orders and shows the outcome.

enum class SettleMethod { Cash, Tickets };

// What a settlement lowered the customer's figures by; all zero when nothing was settled.
struct UnpaidSettlement {
    bool settled = false;
    Money unpaidLowered;
    qlonglong ticketsLowered = 0;
};

// The figures a settlement of these orders (rows of Orders) will lower: the unpaid amount by the totals
// of the charged orders (a no-charge order, mode "5", never counted as unpaid), the tickets by the whole
// quantities when paying with tickets.
UnpaidSettlement SettlementFigures(const DataSet& orders, SettleMethod method);

// An order of the list was settled on another counter after the list was read: settling it again would
// lower the customer's figures twice.
class OrderSettledElsewhere : public DatabaseError {
public:
    explicit OrderSettledElsewhere(qlonglong orderId);
    qlonglong orderId() const { return orderId_; }

private:
    qlonglong orderId_;
};

// Marks every order settled at `now`, lowers its customer's unpaid amount (and ticket balance) and
// records the money in its ledger row, all in one transaction. Only an order still stored as unpaid is
// settled: when one is not, the whole settlement is rolled back and OrderSettledElsewhere names it.
// Throws DatabaseError after rolling back; nothing is then changed.
UnpaidSettlement SettleOrders(const DataSet& orders, SettleMethod method, const QDateTime& now);
