#include "data/dialect.h"

#include <QDate>
#include <QRegularExpression>

#include "data/databaseerror.h"
#include "data/schema/catalogue.h"
#include "data/sqlscan.h"
#include "data/sqltext.h"

std::unique_ptr<SqlDialect> SqlDialect::forEngine(const QString& dbmsName) {
    if (dbmsName.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return std::make_unique<SqliteDialect>();
    if (dbmsName.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return std::make_unique<PostgresDialect>();
    return std::make_unique<NativeDialect>();
}

namespace {

enum class Engine { Native, Sqlite, Postgres };

// The text between two '#' when it is a date, with or without a time of day. A wall-clock date and
// time, never a moment: local time would shift or drop a time that a daylight-saving change skips.
struct DateText {
    QDate date;
    QTime time;
    bool hasTime = false;
    bool isValid() const { return date.isValid(); }
    QString stored() const { return SqlDateTimeText(date, time); }
};

DateText parseDate(const QString& literal) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(literal);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const bool hasTime = !m.captured(4).isEmpty();
    const QTime time =
        hasTime ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()) : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return {};
    return {date, time, hasTime};
}

// The characters where a rewrite can begin; everything between them is copied as it stands.
bool mayStartRewrite(QChar c, Engine engine) {
    switch (c.unicode()) {
        case u'\'':
        case u'"':
        case u'-':
        case u'#':
        case u'l':
        case u'L':
            return true;
        case u'a':
        case u'A':
            return engine == Engine::Postgres;
        default:
            return false;
    }
}

// The kind of a column named in a statement, from the catalogue; Text when it is unknown.
FieldKind columnKind(const QString& column) {
    FieldKind kind = FieldKind::Text;
    int size = 0;
    if (!schema::KindOfColumn(column, &kind, &size))
        return FieldKind::Text;
    return kind;
}

// Rewrites one statement in a single pass; quoted texts and quoted names pass through untouched.
class Translator {
public:
    Translator(const QString& sql, Engine engine) : sql_(sql), n_(sql.size()), engine_(engine) {
        out_.reserve(n_ + 32);
    }

    QString run() {
        while (i_ < n_) {
            const QChar c = sql_[i_];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                copyQuoted(c);
            else if (c == QLatin1Char('-'))
                minus();
            else if (engine_ != Engine::Native && c == QLatin1Char('#') && dateLiteral())
                continue;
            else if (engine_ != Engine::Native && c.toLower() == QLatin1Char('l') &&
                     IsSqlWordAt(sql_, i_, QLatin1String("like")) && like())
                continue;
            else if (engine_ == Engine::Postgres && c.toLower() == QLatin1Char('a') &&
                     IsSqlWordAt(sql_, i_, QLatin1String("as")) && alias())
                continue;
            else
                copyPlain();
        }
        return out_;
    }

private:
    // The character at i_ and every following one up to the next where a rewrite can begin.
    void copyPlain() {
        int j = i_ + 1;
        while (j < n_ && !mayStartRewrite(sql_[j], engine_))
            ++j;
        out_ += QStringView(sql_).mid(i_, j - i_);
        i_ = j;
    }

    // A quoted text (or name), doubled quotes included.
    void copyQuoted(QChar quote) {
        int j = i_ + 1;
        while (j < n_) {
            if (sql_[j] == quote) {
                if (j + 1 < n_ && sql_[j + 1] == quote) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        out_ += QStringView(sql_).mid(i_, j - i_ + 1);
        i_ = j + 1;
    }

    // "- -5" must not become "--5", which would turn the rest of the statement into a comment.
    void minus() {
        if (out_.endsWith(QLatin1Char('-')))
            out_ += QLatin1Char(' ');
        out_ += QLatin1Char('-');
        ++i_;
    }

    int skipSpaces(int at) const {
        while (at < n_ && sql_[at].isSpace())
            ++at;
        return at;
    }

    // A stored date and time as this engine reads it in a statement.
    QString literal(const QString& dateTime) const {
        if (engine_ == Engine::Postgres)
            return QStringLiteral("TIMESTAMP '") + dateTime + QLatin1Char('\'');
        return QLatin1Char('\'') + dateTime + QLatin1Char('\'');
    }

    // The date literal at i_, or an invalid one; *close is the position of its closing '#'.
    DateText dateAt(int at, int* close) const {
        *close = sql_.indexOf(QLatin1Char('#'), at + 1);
        return *close > at ? parseDate(sql_.mid(at + 1, *close - at - 1)) : DateText();
    }

    bool dateLiteral() {
        int close = 0;
        const DateText date = dateAt(i_, &close);
        if (!date.isValid())
            return false;
        const QString stored = literal(date.stored());
        // A date minus a column: the difference in days, with the fraction of a day.
        const int k = skipSpaces(close + 1);
        if (k < n_ && sql_[k] == QLatin1Char('-')) {
            const int start = skipSpaces(k + 1);
            int end = start;
            while (end < n_ && IsSqlNameChar(sql_[end]))
                ++end;
            if (end > start && !sql_[start].isDigit()) {
                const QString column = sql_.mid(start, end - start);
                if (engine_ == Engine::Postgres)
                    out_ += QStringLiteral("(extract(epoch from (%1 - %2)) / 86400)").arg(stored, column);
                else
                    out_ += QStringLiteral("(julianday(%1) - julianday(%2))").arg(stored, column);
                i_ = end;
                return true;
            }
        }
        out_ += stored;
        i_ = close + 1;
        return true;
    }

    // The column before a like, already copied to out_, with an optional "not" between them.
    struct Operand {
        int start = -1;  // where the column begins in out_
        QString column;
        bool negated = false;
        int notStart = -1;
    };

    Operand operandBefore() const {
        Operand operand;
        int end = int(out_.size());
        while (end > 0 && out_[end - 1].isSpace())
            --end;
        if (end >= 3 && IsSqlWordAt(out_, end - 3, QLatin1String("not"))) {
            operand.negated = true;
            operand.notStart = end - 3;
            end -= 3;
            while (end > 0 && out_[end - 1].isSpace())
                --end;
        }
        int start = end;
        while (start > 0 && IsSqlNameChar(out_[start - 1]))
            --start;
        if (start < end && !out_[start].isDigit()) {
            operand.start = start;
            operand.column = out_.mid(start, end - start);
        }
        return operand;
    }

    // like against a date is that day (or that moment); like against a number is equality. A
    // pattern in quotes stays a like.
    bool like() {
        const int value = skipSpaces(i_ + 4);
        if (value >= n_)
            return false;
        if (sql_[value] == QLatin1Char('#'))
            return likeDate(value);
        if (sql_[value] == QLatin1Char('\''))
            return engine_ == Engine::Postgres && likePatternOnValue();
        static const QRegularExpression number(QStringLiteral(R"(\G[-+]?\d+(?:\.\d+)?(?![\w.]))"));
        if (!number.match(sql_, value).hasMatch())
            return false;
        const Operand operand = operandBefore();
        if (operand.negated) {
            out_.truncate(operand.notStart);
            out_ += QLatin1String("<>");
        } else {
            out_ += QLatin1Char('=');
        }
        i_ += 4;
        return true;
    }

    bool likeDate(int at) {
        int close = 0;
        const DateText date = dateAt(at, &close);
        const Operand operand = operandBefore();
        if (!date.isValid() || operand.start < 0)
            return false;
        out_.truncate(operand.start);
        const QString& column = operand.column;
        if (date.hasTime) {
            out_ += column + (operand.negated ? QLatin1String(" <> ") : QLatin1String(" = ")) +
                    literal(date.stored());
        } else {
            const QString nextDay = SqlDateTimeText(date.date.addDays(1));
            out_ += (operand.negated ? QLatin1String("not (") : QLatin1String("(")) + column +
                    QLatin1String(" >= ") + literal(date.stored()) + QLatin1String(" and ") + column +
                    QLatin1String(" < ") + literal(nextDay) + QLatin1String(")");
        }
        i_ = close + 1;
        return true;
    }

    // A pattern against a date, number or yes/no column matches the value's text as the embedded engine
    // writes it: the stored date form, a number without trailing zeros. The server refuses like on them.
    bool likePatternOnValue() {
        const Operand operand = operandBefore();
        if (operand.start < 0)
            return false;
        QString asText;
        switch (columnKind(operand.column)) {
            case FieldKind::Date:
                asText = QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')");
                break;
            case FieldKind::Money:
            case FieldKind::Number:
                asText = QStringLiteral("trim_scale(%1)::text");
                break;
            case FieldKind::Integer:
            case FieldKind::YesNo:
                asText = QStringLiteral("%1::text");
                break;
            default:
                return false;
        }
        const QString rest = out_.mid(operand.start + operand.column.size());
        out_.truncate(operand.start);
        out_ += asText.arg(operand.column) + rest + QStringLiteral("like");
        i_ += 4;
        return true;
    }

    // "AS name": the server folds an unquoted name to lower case; quoted, it comes back as written.
    bool alias() {
        const int start = skipSpaces(i_ + 2);
        if (start == i_ + 2 || start >= n_ || !IsSqlNameChar(sql_[start]) || sql_[start].isDigit())
            return false;
        int end = start;
        while (end < n_ && IsSqlNameChar(sql_[end]) && sql_[end] != QLatin1Char('.'))
            ++end;
        if (end < n_ && sql_[end] == QLatin1Char('('))
            return false;
        out_ += QStringView(sql_).mid(i_, start - i_);
        out_ += QLatin1Char('"');
        out_ += QStringView(sql_).mid(start, end - start);
        out_ += QLatin1Char('"');
        i_ = end;
        return true;
    }

    const QString& sql_;
    const int n_;
    const Engine engine_;
    int i_ = 0;
    QString out_;
};

}  // namespace

QString SqliteDialect::translate(const QString& sql) const {
    return Translator(sql, Engine::Sqlite).run();
}

bool SqliteDialect::isOutOfRoom(const DatabaseError& error) const {
    // The driver passes the engine's text and code (SQLITE_FULL).
    return error.text().contains(QLatin1String("database or disk is full (13)"));
}

QString SqliteDialect::insertedKeyQuery(const QString& keyColumn) const {
    return QStringLiteral("Select last_insert_rowid() AS \"Max(%1)\"").arg(keyColumn);
}

QString NativeDialect::translate(const QString& sql) const {
    return Translator(sql, Engine::Native).run();
}

namespace {

// The end of the select list of a statement that begins with select: the position of its "from" (or
// the statement's end) at top level; items holds where each item of the list begins.
int selectListEnd(const QString& sql, QVector<int>* items) {
    TopLevelScanner scan(sql);
    while (scan.next()) {
        if (scan.current() == QLatin1Char(','))
            items->append(int(scan.position()) + 1);
        else if (scan.atWord(QLatin1String("from")))
            return int(scan.position());
    }
    return int(sql.size());
}

// An unnamed function column ("Sum(TotalPrice)") gets the name the embedded engine gives it, its text as
// written, in place of the server's bare function name, so that its kind is known from the catalogue.
QString nameFunctionColumns(const QString& sql) {
    static const QRegularExpression select(QStringLiteral(R"(^\s*select\s+(?:distinct\s+)?)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression call(QStringLiteral(R"(^\s*[A-Za-z_]\w*\s*\([^"]*\)\s*$)"));
    const QRegularExpressionMatch m = select.match(sql);
    if (!m.hasMatch())
        return sql;
    QVector<int> items{int(m.capturedEnd())};
    const int end = selectListEnd(sql, &items);
    items.append(end + 1);
    QString named;
    int copied = 0;
    for (int k = 0; k + 1 < items.size(); ++k) {
        const int itemEnd = items[k + 1] - 1;
        const QString item = sql.mid(items[k], itemEnd - items[k]);
        if (!call.match(item).hasMatch())
            continue;
        named += QStringView(sql).mid(copied, itemEnd - copied);
        named += QStringLiteral(" AS \"") + item.trimmed() + QStringLiteral("\" ");
        copied = itemEnd;
    }
    if (copied == 0)
        return sql;
    named += QStringView(sql).mid(copied);
    return named;
}

}  // namespace

QString PostgresDialect::translate(const QString& sql) const {
    return Translator(nameFunctionColumns(sql), Engine::Postgres).run();
}

bool PostgresDialect::isWriteConflict(const DatabaseError& error) const {
    return error.sqlState() == QLatin1String("40001") || error.sqlState() == QLatin1String("40P01");
}

bool PostgresDialect::isOutOfRoom(const DatabaseError& error) const {
    return error.sqlState() == QLatin1String("53100");
}

bool PostgresDialect::isConnectionLost(const DatabaseError& error) const {
    const QString& state = error.sqlState();
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return true;
    static const QRegularExpression driverLost(
        QStringLiteral("connection (has been )?lost|no connection to the server|server closed the connection|"
                       "could not (receive|send) data (from|to) server|terminating connection"),
        QRegularExpression::CaseInsensitiveOption);
    return driverLost.match(error.text()).hasMatch();
}

QString PostgresDialect::sessionIdentityQuery() const {
    return QStringLiteral(
        "SELECT pid || '|' || backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid()");
}

QString PostgresDialect::endSessionStatement(const QString& identity) const {
    const qsizetype bar = identity.indexOf(QLatin1Char('|'));
    bool ok = false;
    const qlonglong pid = identity.left(bar).toLongLong(&ok);
    if (bar < 0 || !ok)
        return {};
    return QStringLiteral(
               "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = %1 AND backend_start = %2")
        .arg(pid)
        .arg(QuotedStr(identity.mid(bar + 1)) + QStringLiteral("::timestamptz"));
}

QString PostgresDialect::transactionStatusQuery(const QString& id) const {
    bool ok = false;
    const qulonglong txid = id.toULongLong(&ok);
    return ok ? QStringLiteral("SELECT txid_status(%1)").arg(txid) : QString();
}

QString PostgresDialect::insertedKeyQuery(const QString& keyColumn) const {
    return QStringLiteral("Select lastval() AS \"Max(%1)\"").arg(keyColumn);
}

QString PostgresDialect::insertReturningKey(const QString& insert, const QString& keyColumn) const {
    // After a ";" the clause would start a statement of its own.
    if (insert.trimmed().endsWith(QLatin1Char(';')))
        return {};
    return insert + QStringLiteral(" RETURNING ") + keyColumn;
}
