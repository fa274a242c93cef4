/*
 * Matches a single INSERT ... VALUES or UPDATE ... SET statement with two regular expressions and
 * pairs each target column with the value written to it. Only a value that is one quoted literal
 * is measured, against the catalogue size of a text column. The first text that is too long gives
 * the message. Unknown tables and columns, non-text or unsized columns, and values that are
 * expressions, parameters or numbers all count as fitting.
 */
#include "data/columnfit.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "data/schema/catalogue.h"
#include "data/sqlscan.h"

namespace {

// The text of a value that is one quoted literal, its inner quotes undoubled; nothing for any other value.
std::optional<QString> literalText(const QString& value) {
    const QString v = value.trimmed();
    // A literal needs an opening and a closing quote, so a lone quote of size 1 does not qualify.
    if (v.size() < 2 || !v.startsWith(QLatin1Char('\'')) || !v.endsWith(QLatin1Char('\'')))
        return std::nullopt;
    const QString inner = v.mid(1, v.size() - 2);
    // A quote standing alone inside would end the literal there: then it is an expression.
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner.at(i) != QLatin1Char('\''))
            continue;
        // In 'it''s' the inner text is it''s, and the doubled pair is stepped over by ++i. In
        // 'a'||'b' the inner quote is followed by |, so the value is an expression.
        if (i + 1 >= inner.size() || inner.at(i + 1) != QLatin1Char('\''))
            return std::nullopt;
        ++i;
    }
    QString text = inner;
    // The length checked afterwards is in QString units after undoubling: 'it''s' counts as four.
    return text.replace(QLatin1String("''"), QLatin1String("'"));
}

QString checkColumn(const schema::Table& table, const QString& columnName, const QString& value) {
    for (const schema::Column& column : table.columns) {
        // Names match case-insensitively. A name the table lacks falls out of the loop and passes.
        if (columnName.compare(QLatin1String(column.name), Qt::CaseInsensitive) != 0)
            continue;
        if (column.kind != FieldKind::Text || column.size <= 0)
            return {};
        const std::optional<QString> text = literalText(value);
        // A text exactly column.size long fits; only a longer one is refused, and the message
        // quotes its first ten characters.
        if (!text || text->size() <= column.size)
            return {};
        return QStringLiteral("%1.%2最多%3个字，要保存的内容有%4个字（%5……），没有保存。")
            .arg(QLatin1String(table.name), QLatin1String(column.name))
            .arg(column.size)
            .arg(text->size())
            .arg(text->left(10));
    }
    return {};
}

QString checkInsert(const QRegularExpressionMatch& insert) {
    const schema::Table* table = schema::FindTable(insert.captured(1));
    if (!table)
        return {};
    const QStringList values = SplitTopLevel(insert.captured(3));
    QStringList columns;
    // Without a column list the values follow the catalogue's column order. A list is split on
    // commas and each name is trimmed at the check.
    if (insert.captured(2).isNull()) {
        for (const schema::Column& column : table->columns)
            columns << QLatin1String(column.name);
    } else {
        columns = insert.captured(2).split(QLatin1Char(','));
    }
    // Columns or values beyond the shorter of the two lists go unchecked.
    for (qsizetype i = 0; i < qMin(columns.size(), values.size()); ++i) {
        const QString tooLong = checkColumn(*table, columns.at(i).trimmed(), values.at(i));
        if (!tooLong.isEmpty())
            return tooLong;
    }
    return {};
}

QString checkUpdate(const QRegularExpressionMatch& update) {
    const schema::Table* table = schema::FindTable(update.captured(1));
    if (!table)
        return {};
    const QString assignments = update.captured(2);
    for (const QString& assignment :
         SplitTopLevel(assignments.left(FindTopLevelWord(assignments, QLatin1String("where"))))) {
        // The first '=' separates the column from its value, which may itself contain further '='
        // signs.
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString tooLong =
            checkColumn(*table, assignment.left(equals).trimmed(), assignment.mid(equals + 1));
        if (!tooLong.isEmpty())
            return tooLong;
    }
    return {};
}

}  // namespace

QString TextTooLongForColumn(const QString& sql) {
    // The greedy (.*) with DotMatchesEverything takes everything from the parenthesis after values
    // to the last one before an optional semicolon. Capture 2 is null when the statement names no
    // columns.
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*insert\s+into\s+(\w+)\s*(?:\(([^)]*)\))?\s*values\s*\((.*)\)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression update(
        QStringLiteral(R"(^\s*update\s+(\w+)\s+set\s+(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The insert pattern is tried first. Anything else, such as a select or a delete, gives the
    // empty result.
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch())
        return checkInsert(m);
    if (const QRegularExpressionMatch m = update.match(sql); m.hasMatch())
        return checkUpdate(m);
    return {};
}
