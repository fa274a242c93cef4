#include "data/schema/sqlite.h"

#include "data/schema/catalogue.h"

namespace schema {

namespace {

// Numbers, money and yes/no hold numbers only: a quoted number such as '12.50' converts as the
// desktop engine converts it, while 'abc', '' or '1,234.50' are refused instead of stored as text.
// Two kinds excluded rather than three allowed: SQLite tests a list of up to two by plain comparisons,
// but builds a lookup table for a longer one in every statement that writes the column.
QString numberCheck(const QString& name) {
    return QStringLiteral(" CHECK (typeof(%1) NOT IN ('text', 'blob'))").arg(name);
}

// Every date is stored in the one form yyyy-MM-dd HH:mm:ss, so that text comparisons order dates
// right; a bare date, a slash date or an impossible day is refused.
QString dateCheck(const QString& name) {
    return QStringLiteral(" CHECK (%1 IS strftime('%Y-%m-%d %H:%M:%S', julianday(%1)))").arg(name);
}

// Text compares without regard to letter case, as the desktop engine compares it. Numbers, money
// and yes/no default to 0; yes/no is an INTEGER so that -1 reads back as -1.
QString columnDefinition(const Column& column, bool soleKey) {
    const QString name = QString::fromLatin1(column.name);
    if (column.autoNumber)
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString definition;
    switch (column.kind) {
        case FieldKind::Text:
            definition = QStringLiteral("%1 VARCHAR(%2) COLLATE NOCASE").arg(name).arg(column.size);
            break;
        case FieldKind::LongText:
            definition = name + QStringLiteral(" TEXT COLLATE NOCASE");
            break;
        case FieldKind::Integer:
        case FieldKind::YesNo:
            definition = name + QStringLiteral(" INTEGER DEFAULT 0") + numberCheck(name);
            break;
        case FieldKind::Number:
            definition = name + QStringLiteral(" NUMERIC DEFAULT 0") + numberCheck(name);
            break;
        case FieldKind::Money:
            definition = name + QStringLiteral(" NUMERIC(19,4) DEFAULT 0") + numberCheck(name);
            break;
        case FieldKind::Date:
            definition = name + QStringLiteral(" DATETIME") + dateCheck(name);
            break;
    }
    if (soleKey)
        definition += QStringLiteral(" PRIMARY KEY");
    return definition;
}

// Money is kept at four decimals: 0.1 + 0.2 is stored as 0.3, so sums and comparisons with a
// written value come out exact.
QStringList moneyRounding(const Table& table) {
    QStringList money;
    for (const Column& column : table.columns)
        if (column.kind == FieldKind::Money)
            money << QString::fromLatin1(column.name);
    if (money.isEmpty())
        return {};
    QStringList when, set;
    for (const QString& m : money) {
        when << QStringLiteral("NEW.%1 <> round(NEW.%1, 4)").arg(m);
        set << QStringLiteral("%1 = round(%1, 4)").arg(m);
    }
    const QString name = QString::fromLatin1(table.name);
    QStringList statements;
    for (const char* event : {"INSERT", "UPDATE"}) {
        statements << QStringLiteral(
                          "CREATE TRIGGER %1_money_%2 AFTER %3 ON %1 WHEN %4 BEGIN UPDATE %1 SET %5 WHERE "
                          "rowid = NEW.rowid; END")
                          .arg(name, QString::fromLatin1(event).toLower(), QLatin1String(event),
                               when.join(QLatin1String(" OR ")), set.join(QLatin1String(", ")));
    }
    return statements;
}

}  // namespace

QStringList SqliteCreateStatements() {
    QStringList statements;
    for (const Table& table : Tables()) {
        statements << CreateTableStatement(table, columnDefinition, QStringLiteral("PRIMARY KEY"));
        statements << moneyRounding(table);
    }
    return statements + IndexStatements();
}

}  // namespace schema
