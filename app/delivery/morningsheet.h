#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <map>

#include "data/money.h"

// The morning sheet: each deliverer's stops of the day in route order, with what to bring, what to
// collect and the deliverer's totals. Built from the day's orders as read, with each customer's area,
// place on the route and owed buckets beside them.
namespace morningsheet {

// The group of orders whose deliverer is not named.
inline const QString NoDeliverer = QStringLiteral("未指定送水工");

// Order types a deliverer takes out: water, buckets, tickets and dispensers.
bool IsDeliveredType(const QString& orderType);

struct Order {
    qint64 orderId = 0;
    QString deliverer;
    QString orderType;
    QString custId;
    QString custName;
    QString address;
    QString contact;
    QString tel;
    QString area;            // empty when the customer has none
    int place = -1;          // the customer's place on the route; -1 when not set
    qint64 owedBuckets = 0;  // the customer's owed buckets, from his counters
    QString product;
    qint64 quantity = 0;
    Money total;
    QString settleStatus;
    QString settleMode;
    QString memo;
};

struct ProductLine {
    QString product;
    qint64 quantity = 0;
};

struct Stop {
    QString custId;
    QString custName;
    QString address;
    QString contact;
    QString tel;
    QString area;
    int place = -1;
    QVector<ProductLine> products;  // in the order the orders were taken
    qint64 bucketsToCollect = 0;
    Money moneyToCollect;
    QStringList memos;  // the orders' memos that are not empty
    QVector<qint64> orderIds;
};

struct DelivererSheet {
    QString deliverer;
    QVector<Stop> stops;
    std::map<QString, qint64> productTotals;
    qint64 bucketsToCollect = 0;
    Money moneyToCollect;
};

// Money the deliverer collects for an order: its amount when it is unpaid or paid in cash, unless it is paid
// with tickets or free of charge.
Money MoneyToCollect(const Order& order);

// The sheets, one per deliverer by name, the group without a deliverer last. Orders of types a deliverer
// does not take out are left out.
QVector<DelivererSheet> Build(const QVector<Order>& orders);

}  // namespace morningsheet
