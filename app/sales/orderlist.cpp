/*
 * Builds the order tab's SQL text and list presentation from plain values: one customer's orders,
 * a search that gains one condition per filled field, the listed and unsettled counts with their
 * status line, the column captions, hiding and formats, the settled test, and the text that finds
 * an order's call. The functions share no state beyond the caption section name.
 */
#include "sales/orderlist.h"

#include "config/dictionaries.h"
#include "data/dataset.h"
#include "data/sqltext.h"
#include "ui/grid/displayconventions.h"
#include "ui/grid/gridinifields.h"

namespace {

// Used as the section name when captions are read from the display file; the trailing space is
// part of the string.
const QString ColumnSection = QStringLiteral("订单信息 ");

// Wraps the text in % on both sides so it matches anywhere in the column: column CustTel with text
// 138 gives " and CustTel like " followed by the quoted %138%.
QString LikeCondition(const QString& column, const QString& text) {
    return QStringLiteral(" and ") + column + QStringLiteral(" like ") +
           QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
}

}  // namespace

QString CustomerOrdersSql(const QString& custId) {
    return QStringLiteral("Select * from Orders where CustID = ") + QuotedTrim(custId) +
           QStringLiteral(" order by OrderDate DESC");
}

QString OrderSearchSql(const OrderSearch& search) {
    // The date condition is always present, so each later condition can begin with " and ".
    QString sql = QStringLiteral("Select * from Orders where OrderDate >=") + DateLiteral(search.fromDate);
    if (!search.orderTypeCode.trimmed().isEmpty())
        sql += QStringLiteral(" and OrderType = ") + QuotedTrim(search.orderTypeCode);
    // A blank or whitespace-only field adds nothing; a filled one is matched on its trimmed text.
    const auto addLike = [&sql](const QString& column, const QString& typed) {
        if (!typed.trimmed().isEmpty())
            sql += LikeCondition(column, typed.trimmed());
    };
    addLike(QStringLiteral("CustTel"), search.custTel);
    addLike(QStringLiteral("CustID"), search.custId);
    addLike(QStringLiteral("CustName"), search.custName);
    addLike(QStringLiteral("CustAddr"), search.custAddr);
    addLike(QStringLiteral("ContactName"), search.contactName);
    // Blankness is tested on the trimmed text, but the pattern keeps the text as typed, so a
    // leading or trailing space stays inside the pattern and must match.
    if (!search.productName.trimmed().isEmpty())
        sql += LikeCondition(QStringLiteral("ProductName"), search.productName);
    addLike(QStringLiteral("Memo"), search.memo);
    return sql + QStringLiteral(" order by OrderDate DESC");
}

OrderCounts CountOrders(const DataSet& orders) {
    OrderCounts counts;
    counts.rows = orders.recordCount();
    // Only a trimmed SettleStatus of "2" counts as unsettled; rows holds every row whatever its
    // status.
    for (int row = 0; row < orders.recordCount(); ++row)
        if (orders.text(row, QStringLiteral("SettleStatus")).trimmed() == QLatin1String("2"))
            ++counts.unsettled;
    return counts;
}

QString OrderCountText(const OrderCounts& counts) {
    if (counts.rows == 0)
        return QStringLiteral("订单窗体：目前没有订单信息");
    // With 10 rows of which 3 are unsettled, %1 becomes 10 and %2 becomes 3.
    return QStringLiteral("订单窗体：%1条订单信息,其中%2条没有结算").arg(counts.rows).arg(counts.unsettled);
}

void SetupOrderColumns(DataSet& orders) {
    ApplyDisplayLabels(orders, GridIni::DisplayFile, ColumnSection);
    HideFields(orders,
               {QStringLiteral("CustID"), QStringLiteral("CustName"), QStringLiteral("CustTel"),
                QStringLiteral("CustAddr"), QStringLiteral("ContactName"), QStringLiteral("SettleMode"),
                QStringLiteral("RentBuckets"), QStringLiteral("RentAmount"), QStringLiteral("CostID")});
    SetDictDisplay(orders, QStringLiteral("OrderType"), DictParam::OrderType);
    SetDictDisplay(orders, QStringLiteral("SettleStatus"), DictParam::SettleStatus);
    SetYesNoDisplay(orders, QStringLiteral("IsWashMachine"));
    for (const char* money : {"OnePrice", "TotalPrice", "ShipSalary", "RentAmount"})
        SetMoneyDisplay(orders, QLatin1String(money));
}

bool IsSettledOrder(const DataSet& orders, int row) {
    // Only a trimmed "1" answers true; a blank or any other code counts as not settled.
    return orders.text(row, QStringLiteral("SettleStatus")).trimmed() == QLatin1String("1");
}

QString CallOrderedText(const QString& custTel, const QDateTime& orderDate) {
    return custTel.trimmed() + QLatin1Char(';') + SqlDateTimeText(orderDate);
}
