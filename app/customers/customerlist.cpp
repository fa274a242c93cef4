/*
 * Customer-list rules as plain functions: the supplier-or-customer kind of a type code, the row
 * and debtor counts of a loaded list with the status line built from them, and the SQL text of the
 * quick entry's search and insert.
 */
#include "customers/customerlist.h"

#include <QStringList>

#include "data/dataset.h"
#include "data/sqltext.h"

namespace {

// Puts "%" on both sides before quoting, so a like condition matches the text anywhere in the
// column.
QString pattern(const QString& text) {
    return QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
}

}  // namespace

QString CustomerKindOfType(const QString& custTypeCode) {
    // Trimming makes a padded code such as "11 " count as a supplier too.
    return custTypeCode.trimmed() == SupplierTypeCode ? QStringLiteral("S") : QStringLiteral("C");
}

CustomerCounts CountCustomers(const DataSet& customers) {
    CustomerCounts counts;
    counts.rows = customers.recordCount();
    const int unpaid = customers.fieldIndex(QStringLiteral("UnPayAmt"));
    // Without an UnPayAmt column every row is counted but none as a debtor.
    if (unpaid < 0)
        return counts;
    const Money zero;
    for (int row = 0; row < counts.rows; ++row) {
        const QVariant value = customers.value(row, unpaid);
        // Invalid values are skipped and only amounts strictly above zero count: unpaid amounts 0,
        // 15.5 and -3 give rows 3, debtors 1.
        if (value.isValid() && zero < DataSet::convert(value, FieldKind::Money).value<Money>())
            ++counts.debtors;
    }
    return counts;
}

QString CustomerCountText(const CustomerCounts& counts) {
    if (counts.rows == 0)
        return QStringLiteral("客户窗体：目前没有客户信息");
    return QStringLiteral("客户窗体：%1条客户信息,其中%2条有欠费情况").arg(counts.rows).arg(counts.debtors);
}

QString CustomerSearchSql(const CustomerSearch& s) {
    QString sql = QStringLiteral("Select * from CustInfo ");
    bool first = true;
    // The first condition opens the where clause, every later one joins it with "and".
    const auto add = [&](const QString& condition) {
        sql += (first ? QStringLiteral("Where ") : QStringLiteral(" and ")) + condition;
        first = false;
    };
    if (!s.custId.isEmpty())
        add(QStringLiteral("CustID like ") + pattern(s.custId));
    if (!s.tel.isEmpty())
        add(QStringLiteral("((ContactTel like ") + pattern(s.tel) + QStringLiteral(") or (OtherTels like ") +
            pattern(s.tel) + QStringLiteral(")) "));
    if (!s.custName.isEmpty())
        add(QStringLiteral("CustName like ") + pattern(s.custName));
    // The chosen name decides whether the type condition is added, but the dictionary code is what
    // gets compared, exactly rather than with like.
    if (!s.custTypeName.isEmpty())
        add(QStringLiteral("CustType = ") + QuotedStr(s.custTypeCode));
    if (!s.custAddr.isEmpty())
        add(QStringLiteral("CustAddr like ") + pattern(s.custAddr));
    if (!s.contactName.isEmpty())
        add(QStringLiteral("ContactName like ") + pattern(s.contactName));
    return sql;
}

QString QuickCustomerInsertSql(const QuickCustomer& c) {
    // The type code is quoted as given, while the other five fields are quoted trimmed.
    const QStringList values = {QuotedTrim(c.custId),   QuotedTrim(c.contactTel),
                                QuotedTrim(c.custName), QuotedStr(c.custTypeCode),
                                QuotedTrim(c.custAddr), QuotedTrim(c.contactName)};
    return QStringLiteral("Insert into CustInfo (CustID, ContactTel, CustName,CustType, CustAddr, ") +
           QStringLiteral("ContactName) Values(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
}
