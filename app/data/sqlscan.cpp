/*
 * Finds commas and keywords that belong to a statement's own level, not to a quoted text or a
 * bracketed part. TopLevelScanner walks the text, and SplitTopLevel and FindTopLevelWord act only
 * where it stops.
 */
#include "data/sqlscan.h"

#include <QStringView>

bool IsSqlNameChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
               u == u'_' || u == u'.';
    return c.isLetterOrNumber();
}

bool IsSqlWordAt(const QString& text, qsizetype at, QLatin1String word) {
    if (at < 0 || at + word.size() > text.size())
        return false;
    if (at > 0 && IsSqlNameChar(text[at - 1]))
        return false;
    const qsizetype end = at + word.size();
    if (end < text.size() && IsSqlNameChar(text[end]))
        return false;
    return QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

bool TopLevelScanner::next() {
    const qsizetype n = text_.size();
    while (++at_ < n) {
        const QChar c = text_.at(at_);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside closes and opens again, which comes to the same.
            const qsizetype close = text_.indexOf(c, at_ + 1);
            // An unclosed quote ends the scan, so nothing after it is found.
            if (close < 0) {
                at_ = n;
                return false;
            }
            at_ = close;
        } else if (c == QLatin1Char('(')) {
            ++depth_;
        } else if (c == QLatin1Char(')')) {
            --depth_;
        } else if (depth_ <= 0) {
            return true;
        }
    }
    return false;
}

QStringList SplitTopLevel(const QString& text) {
    QStringList parts;
    qsizetype start = 0;
    TopLevelScanner scan(text);
    while (scan.next()) {
        if (scan.current() != QLatin1Char(','))
            continue;
        // "a, f(b, c), d" gives "a", " f(b, c)" and " d": parts keep their spaces, and a text with
        // no top-level comma comes back as one part.
        parts << text.mid(start, scan.position() - start);
        start = scan.position() + 1;
    }
    parts << text.mid(start);
    return parts;
}

qsizetype FindTopLevelWord(const QString& text, QLatin1String word) {
    TopLevelScanner scan(text);
    while (scan.next())
        if (scan.atWord(word))
            return scan.position();
    return text.size();
}
