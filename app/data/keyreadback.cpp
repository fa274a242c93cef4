#include "data/keyreadback.h"

#include <QRegularExpression>

#include "data/schema/catalogue.h"

QString InsertTarget(const QString& sql) {
    static const QRegularExpression insert(QStringLiteral(R"(^\s*insert\s+into\s+(\w+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    const schema::Table* table = m.hasMatch() ? schema::FindTable(m.captured(1)) : nullptr;
    return table ? QString::fromLatin1(table->name) : QString();
}

QString ReadBackKeyColumn(const QString& sql, const QString& table) {
    static const QRegularExpression maxKey(
        QStringLiteral(R"(^\s*select\s+max\s*\(\s*(\w+)\s*\)\s+from\s+(\w+)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = maxKey.match(sql);
    if (!m.hasMatch() || m.captured(2).compare(table, Qt::CaseInsensitive) != 0)
        return {};
    const schema::Table* target = schema::FindTable(table);
    if (!target)
        return {};
    for (const schema::Column& column : target->columns)
        if (column.autoNumber && m.captured(1).compare(QLatin1String(column.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(column.name);
    return {};
}
