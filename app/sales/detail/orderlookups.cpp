#include "sales/detail/orderlookups.h"

#include "data/dmwater.h"
#include "data/sqltext.h"

namespace {

DataSet Rows(const QString& sql) {
    DataSet rows;
    DataModule().OpenQuery(rows, sql);
    return rows;
}

QStringList FirstColumn(const DataSet& rows, const QString& column) {
    QStringList names;
    for (int r = 0; r < rows.recordCount(); ++r)
        names << rows.text(r, column);
    return names;
}

}  // namespace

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
    return rows.isEmpty() ? Money() : rows.money(0, QStringLiteral("ShipPrice"));
}

DataSet CustomerRow(const QString& custId) {
    return Rows(QStringLiteral("Select * from CustInfo Where CustID = ") + QuotedTrim(custId));
}

DataSet CustomerProducts(const QString& custId) {
    return Rows(QStringLiteral("Select * from CustProductInfo Where CustID = ") + QuotedTrim(custId));
}

DataSet StoredOrderRow(qlonglong orderId) {
    return Rows(QStringLiteral("Select * from Orders where OrderID = ") + QString::number(orderId));
}

QStringList ProductNames(const QString& typeCode) {
    return FirstColumn(
        Rows(QStringLiteral("Select * from ProductInfo Where ProductType = ") + QuotedTrim(typeCode)),
        QStringLiteral("ProductName"));
}

QStringList BucketProductNames(const QString& typeCode) {
    return FirstColumn(
        Rows(QStringLiteral("Select distinct ProductName from ProductInfo Where ProductType = ") +
             QuotedTrim(typeCode) + QStringLiteral(" or ProductType = ") + QuotedStr(QStringLiteral("2"))),
        QStringLiteral("ProductName"));
}

QStringList EmployeeNames() {
    return FirstColumn(Rows(QStringLiteral("Select * from EmployeeInfo")), QStringLiteral("EmployeeName"));
}

int OwedBuckets(int quantity, int returned, int rented, const QString& product,
                const QString& bucketProduct) {
    if (product.trimmed() == bucketProduct.trimmed())
        return quantity - returned - rented;
    return quantity - rented;
}
