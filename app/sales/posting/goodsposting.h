#pragma once

#include "sales/posting/orderentry.h"
#include "sales/posting/postingsupport.h"

// The goods groups: goods that may be lent against a deposit (modes "6" deposit taken and "7"
// deposit returned), and plain goods.
namespace posting {

void PostDepositGoodsNew(const OrderEntry& entry, Direction direction);
void PostDepositGoodsChange(const OrderEntry& entry, qlonglong orderId, Direction direction);
void PostPlainGoodsNew(const OrderEntry& entry, Direction direction);
void PostPlainGoodsChange(const OrderEntry& entry, qlonglong orderId, Direction direction);

// The unpaid amount of a new goods order; a no-charge order is never owed.
void AddUnpaidOfNewGoodsOrder(const OrderEntry& entry);

}  // namespace posting
