#pragma once

#include <QString>

#include "sales/posting/orderentry.h"
#include "sales/posting/postingsupport.h"

// Statements the ticket and goods groups share: their order row and its update.
namespace posting {

// Inserts the order row of the ticket and goods groups and answers its number.
qlonglong InsertGoodsOrder(const OrderEntry& entry);
void UpdateGoodsOrder(const OrderEntry& entry, const StoredOrder& stored, qlonglong orderId);
// " where ProductType = " code " and ProductName = " product, for the entry's own product.
QString EntryProductWhere(const OrderEntry& entry);
// The existence test of the entry's stock row.
bool HasEntryStockRow(const OrderEntry& entry);
// Creates the entry's stock row with the given quantity.
void InsertEntryStockRow(const OrderEntry& entry, qlonglong quantity);
// A new order's quantity out of stock for a sale, into stock for a purchase; a missing stock row
// is created with the moved quantity.
void MoveEntryStock(const OrderEntry& entry, Direction direction);

}  // namespace posting
