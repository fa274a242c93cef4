/*
 * Runs the given query through the data module and collects one column's text from each row, in
 * result order.
 */
#include "queries/summarylists.h"

#include "data/dataset.h"
#include "data/dmwater.h"
#include "data/sqltext.h"

namespace {

QStringList names(const QString& sql, const QString& column) {
    DataSet rows;
    // A query with no rows gives an empty list; nothing here catches a failure of OpenQuery.
    DataModule().OpenQuery(rows, sql);
    QStringList list;
    for (int row = 0; row < rows.recordCount(); ++row)
        list << rows.text(row, column);
    return list;
}

}  // namespace

QStringList SummaryEmployeeNames() {
    return names(QStringLiteral("Select * from EmployeeInfo"), QStringLiteral("EmployeeName"));
}

QStringList SummaryProductNames(const QString& typeCode) {
    return names(QStringLiteral("Select * from ProductInfo where ProductType = ") + QuotedStr(typeCode),
                 QStringLiteral("ProductName"));
}
