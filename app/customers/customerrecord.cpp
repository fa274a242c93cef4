/*
 * Turns a CustomerRecord and its PriceLine list into SQL text for CustInfo and CustProductInfo,
 * and runs it. SaveCustomerRecord writes the customer row first, then deletes every stored price
 * line of that number and inserts the window's lines, all inside one RunInTransaction call, so the
 * stored price list ends up equal to the lines passed. CustomerExists answers whether a number is
 * already stored.
 */
#include "customers/customerrecord.h"

#include <QStringList>

#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/sqltext.h"
#include "data/transaction.h"

namespace {

// A date value for a value list or set clause; a blank date is written as Null.
QString dateValue(const QDateTime& value) {
    return value.isValid() ? QuotedStr(SqlDateTimeText(value)) : QStringLiteral("Null");
}

QString whole(qlonglong value) {
    return QString::number(value);
}

// A last delivery or washing date: one the operator changed stands as typed; one left as loaded must not
// undo a posting that moved the stored date meanwhile, so the later date stands, and a blank one keeps the
// stored date.
QString dateSetting(const QString& column, const QDateTime& value, const QDateTime& loaded) {
    // A changed date is written as typed, even when the operator blanked it, which writes Null.
    if (value != loaded)
        return column + QStringLiteral(" = ") + dateValue(value);
    // Blank and unchanged: the column is set to itself, so whatever a posting stored stands.
    if (!value.isValid())
        return column + QStringLiteral(" = ") + column;
    const QString date = dateValue(value);
    // Example: the window loaded day 3 and a posting meanwhile stored day 7; left at day 3, the
    // Case keeps day 7, while a stored day 2 would give way to day 3.
    return QStringLiteral("%1 = Case when %1 > %2 then %1 else %2 end").arg(column, date);
}

}  // namespace

QString CustomerUpdateSql(const CustomerRecord& r) {
    // The first setting carries the Update keyword, so it must stay first in this comma-joined
    // list.
    const QStringList settings = {
        QStringLiteral("Update CustInfo set CustName = ") + QuotedStr(r.custName),
        QStringLiteral("IsVIP = ") + YesNoText(r.isVip),
        QStringLiteral("ContactName = ") + QuotedStr(r.contactName),
        QStringLiteral("ContactTel = ") + QuotedStr(r.contactTel),
        QStringLiteral("Region = ") + QuotedStr(r.region),
        QStringLiteral("CustAddr = ") + QuotedStr(r.custAddr),
        QStringLiteral("SettleMode = ") + QuotedStr(r.settleMode),
        QStringLiteral("CustType = ") + QuotedStr(r.custType),
        QStringLiteral("OtherTels = ") + QuotedStr(r.otherTels),
        QStringLiteral("DeliverFreq = ") + whole(r.deliverFreq),
        dateSetting(QStringLiteral("LastDeliverDate"), r.lastDeliverDate, r.loadedLastDeliverDate),
        QStringLiteral("ShipPrice = ") + ShortestDecimal(r.shipPrice),
        QStringLiteral("BucketAmt = ") + ShortestDecimal(r.bucketAmt),
        QStringLiteral("WashFreq = ") + whole(r.washFreq),
        dateSetting(QStringLiteral("LastWashDate"), r.lastWashDate, r.loadedLastWashDate),
        QStringLiteral("RegisterDate = ") + dateValue(r.registerDate),
        QStringLiteral("Memo = ") + QuotedStr(r.memo),
    };
    return settings.join(QLatin1Char(',')) + QStringLiteral(" where CustID = ") + QuotedTrim(r.custId);
}

QString CustomerInsertSql(const CustomerRecord& r) {
    // Values are positional with no column list, so their order must follow CustInfo's column
    // order; the literal "0" below is the unpaid amount.
    const QStringList values = {
        QuotedTrim(r.custId),
        QuotedStr(r.custName),
        QuotedStr(r.region),
        QuotedStr(r.custType),
        YesNoText(r.isVip),
        QuotedStr(r.custAddr),
        QuotedStr(r.settleMode),
        dateValue(r.registerDate),
        QuotedStr(r.contactName),
        QuotedStr(r.contactTel),
        QuotedStr(r.otherTels),
        whole(r.deliverFreq),
        whole(r.washFreq),
        dateValue(r.lastDeliverDate),
        dateValue(r.lastWashDate),
        ShortestDecimal(r.rentBucketAmt),
        whole(r.rentBucketCount),
        whole(r.oweBucketCount),
        ShortestDecimal(r.bucketAmt),
        whole(r.ticketCount),
        ShortestDecimal(r.shipPrice),
        QStringLiteral("0"),
        QuotedStr(r.memo),
    };
    return QStringLiteral("Insert into CustInfo Values( ") + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString PriceLineInsertSql(const QString& custId, const PriceLine& line) {
    // Positional as well: number, product type, product name, price, memo.
    return QStringLiteral("Insert into CustProductInfo Values( ") + QuotedTrim(custId) + QLatin1Char(',') +
           QuotedTrim(line.productType) + QLatin1Char(',') + QuotedTrim(line.productName) + QLatin1Char(',') +
           ShortestDecimal(line.price) + QLatin1Char(',') + QuotedTrim(line.memo) + QLatin1Char(')');
}

QString PriceLinesDeleteSql(const QString& custId) {
    return QStringLiteral("Delete from CustProductInfo Where CustID = ") + QuotedTrim(custId);
}

bool CustomerExists(TDMWater& dm, const QString& custId) {
    DataSet rows;
    dm.OpenQuery(rows, QStringLiteral("Select CustID from CustInfo where CustID = ") + QuotedTrim(custId));
    return !rows.isEmpty();
}

void SaveCustomerRecord(TDMWater& dm, const CustomerRecord& record, bool isNew,
                        const QVector<PriceLine>& lines) {
    RunInTransaction(dm, [&] {
        dm.ExecSql(isNew ? CustomerInsertSql(record) : CustomerUpdateSql(record));
        // Deleting every stored line first drops lines removed in the window and keeps the
        // reinsert from duplicating those still there; an empty list leaves the customer with no
        // price lines.
        dm.ExecSql(PriceLinesDeleteSql(record.custId));
        for (const PriceLine& line : lines)
            dm.ExecSql(PriceLineInsertSql(record.custId, line));
    });
}
