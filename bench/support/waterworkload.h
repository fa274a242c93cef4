#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QVector>

#include "sales/posting/orderentry.h"

// The water postings the posting benchmarks measure: one customer, one water product with its bucket and
// ticket stock, and a delivery that runs every step of the water group.
namespace bench {

inline const char* const WaterShopSeed[] = {
    "Insert into CustInfo(CustID, CustName, CustAddr, ContactName, ContactTel) "
    "Values('C01','张三','北京路1号','李四','13800138000')",
    "Insert into ProductInfo Values('纯净水','1',8,100000,12.5,'')",
    "Insert into ProductInfo Values('纯净水','2',0,10,0,'')",
    "Insert into ProductInfo Values('纯净水','3',0,50,0,'')",
};

// A delivery paid with tickets, with empties back and a bucket rented; the i-th one a second later.
inline OrderEntry WaterOrder(int i) {
    OrderEntry e;
    e.OrderDate = QDateTime(QDate(2026, 12, 12), QTime(8, 0, 0)).addSecs(i);
    e.OrderType = QStringLiteral("1");
    e.OrderTypePosition = 1;
    e.CustID = QStringLiteral("C01");
    e.CustName = QStringLiteral("张三");
    e.CustTel = QStringLiteral("13800138000");
    e.CustAddr = QStringLiteral("北京路1号");
    e.ContactName = QStringLiteral("李四");
    e.ProductName = QStringLiteral("纯净水");
    e.Quantity = 3;
    e.OnePrice = Money::fromUnits(125000);
    e.TotalPrice = Money::fromUnits(375000);
    e.BackBucketType = QStringLiteral("纯净水");
    e.ReturnBuckets = 2;
    e.RentBuckets = 1;
    e.RentAmount = Money::fromUnits(300000);
    e.SettleStatus = QStringLiteral("1");
    e.SettleMode = QStringLiteral("2");
    e.DeliverName = QStringLiteral("王五");
    e.IsWashMachine = (i % 2) == 0;
    e.Memo = QStringLiteral("备注");
    e.AgentName = QStringLiteral("admin");
    return e;
}

// Statements of consecutive water postings, as the engine received them, split into postings: each
// begins with its order's insert.
inline QVector<QVector<QByteArray>> SplitIntoPostings(const QStringList& statements) {
    QVector<QVector<QByteArray>> postings;
    for (const QString& sql : statements) {
        if (sql.startsWith(QLatin1String("Insert into Orders")))
            postings.append(QVector<QByteArray>());
        if (!postings.isEmpty())
            postings.last().append(sql.toUtf8());
    }
    return postings;
}

}  // namespace bench
