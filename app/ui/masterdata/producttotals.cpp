/*
 * Sums QuantityInStore over every row of a data set into two totals, chosen by the exact
 * ProductType text, in one pass; rows of any other type add nothing.
 */
#include "ui/masterdata/producttotals.h"

ProductTotals ComputeProductTotals(const DataSet& products) {
    ProductTotals totals;
    for (int row = 0; row < products.recordCount(); ++row) {
        const QString type = products.text(row, QStringLiteral("ProductType"));
        if (type == QLatin1String("1"))
            totals.water += products.integer(row, QStringLiteral("QuantityInStore"));
        else if (type == QLatin1String("2"))
            totals.buckets += products.integer(row, QStringLiteral("QuantityInStore"));
    }
    return totals;
}
