#pragma once

#include <QString>

#include "sales/posting/orderentry.h"

// The drill's shop and its endless, repeatable run of new orders: every posting group, paid and
// unpaid, tickets, deposits taken and returned, quick orders of customers and of a supplier.
namespace drill {

// The shop the following calls post in: 0, the default, is shared by every counter; any other number
// gives a counter customers, a supplier and products of its own in the same database.
void UseShop(int number);

// Whether the shop's customers stand.
bool ShopSeeded();

// Creates the shop's customers, supplier and products, in one transaction.
void SeedShop();

struct DrillOrder {
    enum class Kind { New, Quick } kind = Kind::New;
    OrderEntry entry;
    QString custType;  // for quick orders
};

// The order posted as the drill's step n (n orders already stand); the same n gives the same order.
DrillOrder OrderAt(qlonglong n);

// Posts it; false when the posting was rolled back.
bool Post(const DrillOrder& order);

// The drill's step-th change of the stored order orderId, posted as the drill's order orderId - 1:
// another quantity, other owed buckets, paid or unpaid by turns. False when it was rolled back.
bool PostChange(qlonglong orderId, qlonglong step);

// The settlement drill: settlement k settles the OrdersPerSettlement unpaid orders posted for it, all
// of one customer, in cash when k is even and with tickets when it is odd. Their memos name the
// settlement ("结<k>现" or "结<k>票"), and each settlement is dated a minute after the one before.
constexpr int OrdersPerSettlement = 4;

// The drill's n-th order: the (n % OrdersPerSettlement)-th of settlement n / OrdersPerSettlement.
OrderEntry SettlementOrderAt(qlonglong n);

// Goes on from what stands: posts the orders of settlement k that are missing (standing orders stand),
// then settles them in one settlement through the settlement window's code. False when a posting was
// rolled back; a failed settlement throws.
bool PostAndSettle(qlonglong k, qlonglong standing);

}  // namespace drill
