/*
 * Builds the SQL for each look-up of the order and purchase windows, runs it through the data
 * module and returns the rows, one column as names, or one price. Price and commission look-ups
 * read the first matching row only, and every list comes sorted by one of the fixed orders below.
 * OwedBuckets is plain arithmetic and reads nothing.
 */
#include "sales/detail/orderlookups.h"

#include "data/dmwater.h"
#include "data/sqltext.h"

namespace {

// Each call runs one query into a new DataSet and returns it.
DataSet Rows(const QString& sql) {
    DataSet rows;
    DataModule().OpenQuery(rows, sql);
    return rows;
}

// Lists are read in a fixed order: the server returns rows in no fixed order, and a new order starts
// with the first entry. Names are what the operator looks for.
DataSet SortedRows(const QString& sql, const QString& order) {
    return Rows(sql + QStringLiteral(" order by ") + order);
}

// Texts are taken in row order, so the list keeps the query's sort.
QStringList FirstColumn(const DataSet& rows, const QString& column) {
    QStringList names;
    for (int r = 0; r < rows.recordCount(); ++r)
        names << rows.text(r, column);
    return names;
}

const QString productOrder = QStringLiteral("ProductName");
const QString priceListOrder = QStringLiteral("ProductType, ProductName");

}  // namespace

// Without a matching row the answer is nullopt, so the caller can tell "no agreed price" apart
// from a price of zero.
std::optional<Money> AgreedPrice(const QString& custId, const QString& product) {
    const DataSet rows =
        Rows(QStringLiteral("Select * from CustProductInfo Where CustID = ") + QuotedTrim(custId) +
             QStringLiteral(" and ProductType = ") + QuotedStr(QStringLiteral("1")) +
             QStringLiteral(" and ProductName = ") + QuotedTrim(product));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.money(0, QStringLiteral("Price"));
}

std::optional<Money> ProductPrice(const QString& typeCode, const QString& product,
                                  const QString& priceColumn) {
    const DataSet rows =
        Rows(QStringLiteral("Select * from ProductInfo Where ProductType = ") + QuotedTrim(typeCode) +
             QStringLiteral(" and ProductName = ") + QuotedTrim(product));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.money(0, priceColumn);
}

Money CommissionRate(const QString& custId) {
    const DataSet rows = CustomerRow(custId);
    // An unknown number gives a default Money instead of nullopt, so callers use it directly as
    // the rate.
    return rows.isEmpty() ? Money() : rows.money(0, QStringLiteral("ShipPrice"));
}

DataSet CustomerRow(const QString& custId) {
    return Rows(QStringLiteral("Select * from CustInfo Where CustID = ") + QuotedTrim(custId));
}

DataSet CustomerProducts(const QString& custId) {
    return SortedRows(QStringLiteral("Select * from CustProductInfo Where CustID = ") + QuotedTrim(custId),
                      priceListOrder);
}

DataSet CustomerProductsOfType(const QString& custId, const QString& typeCode) {
    return SortedRows(QStringLiteral("Select * from CustProductInfo Where CustID = ") + QuotedStr(custId) +
                          QStringLiteral(" and ProductType = ") + QuotedStr(typeCode),
                      priceListOrder);
}

DataSet TypeProducts(const QString& typeCode) {
    return SortedRows(QStringLiteral("Select * from ProductInfo Where ProductType = ") + QuotedTrim(typeCode),
                      productOrder);
}

DataSet StoredOrderRow(qlonglong orderId) {
    return Rows(QStringLiteral("Select * from Orders where OrderID = ") + QString::number(orderId));
}

QStringList ProductNames(const QString& typeCode) {
    return FirstColumn(TypeProducts(typeCode), QStringLiteral("ProductName"));
}

// The or takes products of the given type and of type '2'; distinct lists a name found under both
// types only once.
QStringList BucketProductNames(const QString& typeCode) {
    return FirstColumn(
        SortedRows(QStringLiteral("Select distinct ProductName from ProductInfo Where ProductType = ") +
                       QuotedTrim(typeCode) + QStringLiteral(" or ProductType = ") +
                       QuotedStr(QStringLiteral("2")),
                   productOrder),
        QStringLiteral("ProductName"));
}

QStringList EmployeeNames() {
    return FirstColumn(
        SortedRows(QStringLiteral("Select * from EmployeeInfo"), QStringLiteral("EmployeeName")),
        QStringLiteral("EmployeeName"));
}

// Example: 10 delivered, 4 returned, 2 rented gives 4 owed when the returned empties are of the
// delivered product and 8 otherwise. The names compare after trimming, so padding does not change
// the case chosen.
int OwedBuckets(int quantity, int returned, int rented, const QString& product,
                const QString& bucketProduct) {
    if (product.trimmed() == bucketProduct.trimmed())
        return quantity - returned - rented;
    return quantity - rented;
}
