/*
 * Turns values into the literal text that SQL statements are built from, and reads stored
 * date-times back.
 */
#include "data/sqltext.h"

#include <QLocale>
#include <cmath>

QString QuotedStr(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    // it's becomes 'it''s'.
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString QuotedTrim(const QString& text) {
    return QuotedStr(text.trimmed());
}

QString ShortestDecimal(double value) {
    // -0.0 compares equal to 0, so it also comes out as 0.
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString ShortestDecimal(Money value) {
    return value.toString();
}

QString WholeNumber(double value) {
    // std::trunc cuts toward zero: -12.9 gives -12.
    return QString::number(static_cast<qlonglong>(std::trunc(value)));
}

QString YesNoText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString SqlDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateLiteral(const QDate& date) {
    return QLatin1Char('#') + SqlDate(date) + QLatin1Char('#');
}

QString SqlDateTimeText(const QDateTime& dateTime) {
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SqlDateTimeText(const QDate& date, const QTime& time) {
    // An invalid date or time gives an empty text rather than a partial one.
    if (!date.isValid() || !time.isValid())
        return {};
    return SqlDate(date) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

QDateTime ParseSqlDateTime(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char('/'), QLatin1Char('-'));
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    // Formats are tried in order and the first valid reading wins. Single M, d and H letters take
    // one or two digits, and a T between date and time has already become a space.
    for (const char* format : {"yyyy-M-d H:mm:ss", "yyyy-M-d H:mm:ss.zzz", "yyyy-M-d H:mm", "yyyy-M-d"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}
