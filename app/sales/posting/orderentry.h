#pragma once

#include <QDateTime>
#include <QString>

#include "data/money.h"

// One order as the operator entered it; the input of every posting. The fields carry the names
// of the Orders columns they fill.
struct OrderEntry {
    QDateTime OrderDate;
    QString OrderType;          // code of 订单类型
    int OrderTypePosition = 0;  // 1-based position of that code in 订单类型; chooses the rules
    QString CustID;
    QString CustName;
    QString CustTel;
    QString CustAddr;
    QString ContactName;
    QString ProductName;
    double Quantity = 0;
    Money OnePrice;
    Money TotalPrice;
    QString BackBucketType;
    double ReturnBuckets = 0;
    double OweBuckets = 0;
    double RentBuckets = 0;
    Money RentAmount;
    QString SettleStatus;
    QString SettleMode;
    QString DeliverName;
    bool IsWashMachine = false;
    Money ShipSalary;
    QString Memo;
    QString AgentName;  // the operator's user name, written into the ledger row
};

// The rules an order type follows, chosen by its position in 订单类型.
enum class PostingGroup { Water, DepositGoods, Tickets, PlainGoods, NotPosted, Unknown };

PostingGroup GroupOfPosition(int position);

// Why an order of a type that is not booked cannot be saved, in every window that refuses it.
QString NotBookedTypeMessage(const QString& typeName);
