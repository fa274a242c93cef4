/*
 * Recognises an insert into a schema table and a later "max of its auto-number column" read of
 * that same table, returning names as the schema spells them so the caller can pair the read with
 * the insert.
 */
#include "data/keyreadback.h"

#include <QRegularExpression>

#include "data/schema/catalogue.h"

QString InsertTarget(const QString& sql) {
    // Every statement passes here: most are told apart by their first word alone.
    const QStringView text = QStringView(sql).trimmed();
    if (!text.startsWith(QLatin1String("insert"), Qt::CaseInsensitive))
        return {};
    static const QRegularExpression insert(QStringLiteral(R"(^\s*insert\s+into\s+(\w+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    // A target the schema does not know yields empty, the same as a statement that is no insert.
    const schema::Table* table = m.hasMatch() ? schema::FindTable(m.captured(1)) : nullptr;
    return table ? QString::fromLatin1(table->name) : QString();
}

QString AutoNumberColumn(const QString& table) {
    const schema::Table* target = schema::FindTable(table);
    if (!target)
        return {};
    for (const schema::Column& column : target->columns)
        if (column.autoNumber)
            return QString::fromLatin1(column.name);
    return {};
}

QString ReadBackKeyColumn(const QString& sql, const QString& table) {
    static const QRegularExpression maxKey(
        QStringLiteral(R"(^\s*select\s+max\s*\(\s*(\w+)\s*\)\s+from\s+(\w+)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = maxKey.match(sql);
    // The table name matches regardless of case, so "select max(orderid) from ORDERS;" matches
    // Orders, and a trailing semicolon is allowed.
    if (!m.hasMatch() || m.captured(2).compare(table, Qt::CaseInsensitive) != 0)
        return {};
    const QString key = AutoNumberColumn(table);
    // A maximum over any other column, or over a table without an auto number, returns empty.
    return !key.isEmpty() && m.captured(1).compare(key, Qt::CaseInsensitive) == 0 ? key : QString();
}
