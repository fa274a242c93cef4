/*
 * Looks up which customer a calling number belongs to, and words the call tab's count of calls for
 * the status panel.
 */
#include "callerid/callerlookup.h"

#include "data/dataset.h"
#include "data/dmwater.h"
#include "data/sqltext.h"

bool FindCaller(DataSet& dataSet, const QString& number) {
    const QString tel = number.trimmed();
    // An empty number would match every customer through the like pattern.
    if (tel.isEmpty())
        return false;
    // The number either matches ContactTel exactly or appears anywhere within OtherTels. For
    // example, 1234 matches an OtherTels of "5551234;6667777" through the pattern %1234%.
    DataModule().OpenQuery(dataSet, QStringLiteral("Select * from CustInfo where ContactTel = ") +
                                        QuotedStr(tel) + QStringLiteral(" or OtherTels like ") +
                                        QuotedStr(QStringLiteral("%") + tel + QStringLiteral("%")));
    return !dataSet.isEmpty();
}

QString CallCountText(int total, int unordered) {
    // Zero calls gets its own wording instead of a count of 0.
    if (total == 0)
        return QStringLiteral("来电窗体：当前没有来电信息");
    return QStringLiteral("来电窗体：") + QString::number(total) + QStringLiteral("条来电信息，其中") +
           QString::number(unordered) + QStringLiteral("条信息没有下订单");
}
