/*
 * Builds the SQL that sets a stored call's HaveRegistered flag, finding the call by its number and
 * call time.
 */
#include "callerid/callordered.h"

#include "data/sqltext.h"

QString MarkCallOrderedSql(const QString& number, const QString& time) {
    return QStringLiteral("Update CallInfo Set HaveRegistered = ") + YesNoText(true) +
           QStringLiteral(" Where CallTel = ") + QuotedStr(number) + QStringLiteral(" and CallDate = ") +
           QuotedStr(time);
}
