/*
 * Builds and runs the LogInfo insert for operator events: current time, trimmed user name, text
 * and empty remark, each quoted.
 */
#include "ui/logon/operatorlog.h"

#include "clock.h"
#include "data/dmwater.h"
#include "data/sqltext.h"

QString OperatorLogSql(const QString& userName, const QString& text) {
    return QStringLiteral("insert into LogInfo values(") + QuotedStr(SqlDateTimeText(Now())) +
           QLatin1Char(',') + QuotedTrim(userName) + QLatin1Char(',') + QuotedStr(text) + QLatin1Char(',') +
           QuotedStr(QString()) + QLatin1Char(')');
}

void WriteOperatorLog(const QString& userName, const QString& text) {
    DataModule().ExecSql(OperatorLogSql(userName, text));
}
