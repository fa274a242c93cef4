#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class DataSet;

// Rules of the order tab's list that need no widget.

// "Select * from Orders where CustID = " the number, quoted, " order by OrderDate DESC".
QString CustomerOrdersSql(const QString& custId);

// The order tab's search fields as typed; a blank field adds no condition.
struct OrderSearch {
    QDate fromDate;
    QString orderTypeCode;
    QString custTel;
    QString custId;
    QString custName;
    QString custAddr;
    QString contactName;
    QString productName;  // taken as typed, blanks included
    QString memo;
};
// Every order from the day on that matches the filled fields, newest first.
QString OrderSearchSql(const OrderSearch& search);

// Rows listed and rows whose trimmed SettleStatus is "2" (unpaid).
struct OrderCounts {
    int rows = 0;
    int unsettled = 0;
};
OrderCounts CountOrders(const DataSet& orders);
// The order tab's line for the main window's status panel.
QString OrderCountText(const OrderCounts& counts);

// Captions from "订单信息 ", the internal columns hidden, codes, yes/no and money shown as names and "￥".
void SetupOrderColumns(DataSet& orders);
// Every cell of an order not settled ("1") is drawn red, of a settled one blue.
bool IsSettledOrder(const DataSet& orders, int row);

// What the call tab needs to find the call an order was taken for: the phone, ";" and the order date.
QString CallOrderedText(const QString& custTel, const QDateTime& orderDate);
