// Statements on their way to the engine. The input is built into a statement the way windows build theirs:
// pieces of statement text, separated by 0x01 bytes, alternate with values that go through QuotedStr. A
// statement whose own text leaves a quote open is no statement the program makes and is skipped. Every
// translation must then keep every quote closed and must never contain "--" outside quotes, where the
// engine would read the rest of the statement as a comment.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "data/dialect.h"
#include "data/sqltext.h"

namespace {

enum class Scan { Balanced, OpenQuote, CommentOutsideQuotes };

// Quoted texts and quoted names, each with its doubled quotes, as both engines read them.
Scan scan(const QString& sql) {
    QChar open;
    bool comment = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!open.isNull()) {
            if (c == open) {
                if (i + 1 < sql.size() && sql[i + 1] == open)
                    ++i;
                else
                    open = QChar();
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            open = c;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            comment = true;
        }
    }
    if (!open.isNull())
        return Scan::OpenQuote;
    return comment ? Scan::CommentOutsideQuotes : Scan::Balanced;
}

bool quotesClosed(const QString& sql) {
    const Scan s = scan(sql);
    return s == Scan::Balanced || s == Scan::CommentOutsideQuotes;
}

void expectSafe(const char* engine, const QString& sql, const QString& translated) {
    const Scan s = scan(translated);
    if (s == Scan::Balanced)
        return;
    std::fprintf(stderr, "%s: %s\n  from: %s\n  to:   %s\n", engine,
                 s == Scan::OpenQuote ? "quote left open" : "\"--\" outside quotes", sql.toUtf8().constData(),
                 translated.toUtf8().constData());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> pieces =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\x01');
    QString sql;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = QString::fromUtf8(pieces[i]);
        sql += i % 2 == 0 ? piece : QuotedStr(piece);
    }
    if (!quotesClosed(sql))
        return 0;
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    static const NativeDialect native;
    expectSafe("SQLite", sql, sqlite.translate(sql));
    expectSafe("PostgreSQL", sql, postgres.translate(sql));
    expectSafe("native", sql, native.translate(sql));
    return 0;
}
