#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "data/money.h"

// The only way values are written into SQL text. Dates use the system's short date format
// yyyy-MM-dd and long time format HH:mm:ss, so their text forms sort like the dates.

// 'text' with inner single quotes doubled.
QString QuotedStr(const QString& text);
// The trimmed text, quoted.
QString QuotedTrim(const QString& text);
// Plain decimal without exponent or trailing zeros: 12.5, 3, -0.25.
QString ShortestDecimal(double value);
QString ShortestDecimal(Money value);
// The whole part, the fraction cut off: 12.9 -> 12.
QString WholeNumber(double value);
// -1 for yes, 0 for no.
QString YesNoText(bool value);
// The date as yyyy-MM-dd, as it stands between '#' in a condition.
QString SqlDate(const QDate& date);
// '#' + yyyy-MM-dd + '#'; the engine reads it as that day at midnight.
QString DateLiteral(const QDate& date);
// yyyy-MM-dd HH:mm:ss, the one form in which every date is stored; a date alone is its midnight. A date
// and a time are written as they stand, also where a daylight-saving change skips that local time.
QString SqlDateTimeText(const QDateTime& dateTime);
QString SqlDateTimeText(const QDate& date, const QTime& time = QTime(0, 0));
// Reads yyyy-MM-dd[ HH:mm:ss] (also with '/' between the date parts); invalid when it is neither.
QDateTime ParseSqlDateTime(const QString& text);
