#pragma once

#include "sales/posting/orderentry.h"
#include "sales/posting/postingsupport.h"

// The water group: bottled water with bucket returns, owed and rented buckets, washing,
// commission and payment with water tickets.
namespace posting {

void PostWaterNew(const OrderEntry& entry, Direction direction);
void PostWaterChange(const OrderEntry& entry, qlonglong orderId, Direction direction);

}  // namespace posting
