#pragma once

#include "sales/posting/orderentry.h"
#include "sales/posting/postingsupport.h"

// The ticket group: prepaid water tickets sold to (or bought for) the customer's balance.
namespace posting {

void PostTicketsNew(const OrderEntry& entry, Direction direction);
void PostTicketsChange(const OrderEntry& entry, qlonglong orderId, Direction direction);

}  // namespace posting
