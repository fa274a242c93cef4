#include "data/dialect.h"

#include <QRegularExpression>

std::unique_ptr<SqlDialect> SqlDialect::forEngine(const QString& dbmsName) {
    if (dbmsName.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return std::make_unique<SqliteDialect>();
    return std::make_unique<NativeDialect>();
}

namespace {

// The text between two '#' when it is a date, normalised to yyyy-MM-dd[ HH:mm:ss]; empty otherwise.
QString normalisedDate(const QString& literal) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(literal);
    if (!m.hasMatch())
        return {};
    auto two = [](const QString& s) { return s.rightJustified(2, QLatin1Char('0')); };
    QString text =
        m.captured(1) + QLatin1Char('-') + two(m.captured(2)) + QLatin1Char('-') + two(m.captured(3));
    if (!m.captured(4).isEmpty())
        text += QLatin1Char(' ') + two(m.captured(4)) + QLatin1Char(':') + m.captured(5) + QLatin1Char(':') +
                (m.captured(6).isEmpty() ? QStringLiteral("00") : m.captured(6));
    return text;
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

}  // namespace

QString SqliteDialect::translate(const QString& sql) const {
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            // Copy a quoted text verbatim, doubled quotes included.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int close = sql.indexOf(QLatin1Char('#'), i + 1);
            const QString date = close > i ? normalisedDate(sql.mid(i + 1, close - i - 1)) : QString();
            if (!date.isEmpty()) {
                // A date minus a column: the difference in days.
                int k = close + 1;
                while (k < n && sql[k].isSpace())
                    ++k;
                if (k < n && sql[k] == QLatin1Char('-')) {
                    int start = k + 1;
                    while (start < n && sql[start].isSpace())
                        ++start;
                    int end = start;
                    while (end < n && isNameChar(sql[end]))
                        ++end;
                    if (end > start && !sql[start].isDigit()) {
                        out += QStringLiteral("(julianday('%1') - julianday(%2))")
                                   .arg(date, sql.mid(start, end - start));
                        i = end;
                        continue;
                    }
                }
                out += QLatin1Char('\'') + date + QLatin1Char('\'');
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}
