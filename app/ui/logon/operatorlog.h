#pragma once

#include <QString>

// Operator log entries in LogInfo.
inline const QString LogonLogText = QStringLiteral("登录系统");
inline const QString ExitLogText = QStringLiteral("退出系统");

// "insert into LogInfo values(" time, trimmed user, text, empty remark ")", each quoted.
QString OperatorLogSql(const QString& userName, const QString& text);
// Runs it through the data module; a rejected statement throws DatabaseError.
void WriteOperatorLog(const QString& userName, const QString& text);
