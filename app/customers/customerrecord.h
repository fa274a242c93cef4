#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

#include "data/money.h"

class TDMWater;

// One CustInfo row as the customer detail window edits it. Blank dates are invalid and stay blank.
struct CustomerRecord {
    QString custId;
    QString custName;
    QString region;  // codes, not names
    QString custType;
    bool isVip = false;
    QString custAddr;
    QString settleMode;
    QDateTime registerDate;
    QString contactName;
    QString contactTel;
    QString otherTels;
    qlonglong deliverFreq = 0;
    qlonglong washFreq = 0;
    QDateTime lastDeliverDate;
    QDateTime lastWashDate;
    // The two dates as the window read them: while it was open a posting, also on another counter, may
    // have moved the stored ones.
    QDateTime loadedLastDeliverDate;
    QDateTime loadedLastWashDate;
    Money rentBucketAmt;
    qlonglong rentBucketCount = 0;
    qlonglong oweBucketCount = 0;
    Money bucketAmt;
    qlonglong ticketCount = 0;
    Money shipPrice;
    QString memo;
};

// One agreed price of a customer (CustProductInfo).
struct PriceLine {
    QString productType;  // code of the order-type dictionary
    QString productName;
    Money price;
    QString memo;
};

// The customer number as every statement and message carries it: trimmed.
inline QString CustomerKey(const QString& custId) {
    return custId.trimmed();
}

// Rewrites the 17 columns the detail window edits; the counters stay as the postings left them. A last
// delivery or washing date the operator left as loaded keeps the later of the stored and the loaded date;
// one the operator changed is written as it stands.
QString CustomerUpdateSql(const CustomerRecord& record);
// A whole new row in the table's column order, the unpaid amount 0.
QString CustomerInsertSql(const CustomerRecord& record);
QString PriceLineInsertSql(const QString& custId, const PriceLine& line);
QString PriceLinesDeleteSql(const QString& custId);

// True when CustInfo holds the number (compared as the database compares keys).
bool CustomerExists(TDMWater& dm, const QString& custId);

// Writes the row (inserted when isNew, else updated) and replaces all its price lines, in one
// transaction. A refused statement rolls everything back and throws DatabaseError.
void SaveCustomerRecord(TDMWater& dm, const CustomerRecord& record, bool isNew,
                        const QVector<PriceLine>& lines);
