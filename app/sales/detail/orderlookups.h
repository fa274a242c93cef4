#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "data/dataset.h"
#include "data/money.h"

// The look-ups of the order and purchase windows, read as the operator types.

// The agreed price of the customer's price list; the list is kept under type '1' whatever the order type.
std::optional<Money> AgreedPrice(const QString& custId, const QString& product);
// A product's price column (RefSellPrice for sales, OrderPrice for purchases).
std::optional<Money> ProductPrice(const QString& typeCode, const QString& product,
                                  const QString& priceColumn);
// The customer's commission per unit; 0 for an unknown number.
Money CommissionRate(const QString& custId);
// The customer's row; empty when the number is unknown.
DataSet CustomerRow(const QString& custId);
// The customer's price list by type and name; its first row is the product a new order starts with.
DataSet CustomerProducts(const QString& custId);
// The customer's prices for one type, by name.
DataSet CustomerProductsOfType(const QString& custId, const QString& typeCode);
// The products of a type with their prices, by name.
DataSet TypeProducts(const QString& typeCode);
// The stored order; empty when there is none.
DataSet StoredOrderRow(qlonglong orderId);
// Products of the type, and for the empty-bucket list those of the type and the empty-bucket products;
// both by name, as are the employees.
QStringList ProductNames(const QString& typeCode);
QStringList BucketProductNames(const QString& typeCode);
QStringList EmployeeNames();

// Empty buckets still owed after a delivery: returned empties count only when they are of the
// delivered product.
int OwedBuckets(int quantity, int returned, int rented, const QString& product, const QString& bucketProduct);
