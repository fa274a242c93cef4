/*
 * Turns one search condition into two texts. The first is a line for the user, built from the
 * caption, operator and shown value. The second is an SQL fragment, built from the column, SQL
 * operator and value. The position tables give the kind of editor each column needs. ListSqlValue
 * turns a picked list name into the value the column stores, using the dictionaries for code
 * columns.
 */
#include "queries/conditiontext.h"

#include <QStringList>

#include "config/dictionaries.h"
#include "data/sqltext.h"

namespace {

ConditionLine makeLine(const QString& caption, const QString& column, const QString& displayOp,
                       const QString& shownValue, const QString& sqlTail) {
    // The display parts and the SQL parts are each joined with single spaces;
    // NumberCondition("数量", "Orders.Quantity", More, "5") gives display "数量 > 5" and SQL
    // "Orders.Quantity > 5".
    return {caption + QStringLiteral(" ") + displayOp + QStringLiteral(" ") + shownValue,
            column + QStringLiteral(" ") + sqlTail};
}

// The dictionary section of a code column; empty for a column that holds names or yes/no.
QString codeSection(const QString& column) {
    // Only the part after the last dot counts, so "Orders.Region" and "Region" map to the same
    // section.
    const QString name = column.section(QLatin1Char('.'), -1);
    if (name == QLatin1String("Region"))
        return DictParam::Region;
    if (name == QLatin1String("CustType"))
        return DictParam::CustType;
    if (name == QLatin1String("SettleMode"))
        return DictParam::SettleMode;
    if (name == QLatin1String("OrderType"))
        return DictParam::OrderType;
    if (name == QLatin1String("SettleStatus"))
        return DictParam::SettleStatus;
    return {};
}

bool isYesNoColumn(const QString& column) {
    const QString name = column.section(QLatin1Char('.'), -1);
    return name == QLatin1String("IsVIP") || name == QLatin1String("IsWashMachine");
}

}  // namespace

// Every position from 0 to 22 has a kind; a negative position or one above 22 gives None.
ConditionKind CustomerConditionKind(int position) {
    switch (position) {
        case 0:
        case 1:
        case 5:
        case 8:
        case 9:
        case 10:
        case 22:
            return ConditionKind::Text;
        case 2:
        case 3:
        case 4:
        case 6:
            return ConditionKind::List;
        case 7:
        case 13:
        case 14:
            return ConditionKind::Date;
        case 11:
        case 12:
        case 16:
        case 17:
        case 19:
            return ConditionKind::WholeNumber;
        case 15:
        case 18:
        case 20:
        case 21:
            return ConditionKind::Money;
        default:
            return ConditionKind::None;
    }
}

// Every position from 0 to 24 has a kind; a negative position or one above 24 gives None.
ConditionKind BillConditionKind(int position) {
    switch (position) {
        case 0:
        case 9:
        case 13:
        case 14:
        case 21:
            return ConditionKind::WholeNumber;
        case 1:
        case 23:
            return ConditionKind::Date;
        case 2:
        case 8:
        case 12:
        case 15:
        case 16:
        case 17:
        case 18:
            return ConditionKind::List;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 20:
        case 24:
            return ConditionKind::Text;
        case 10:
        case 11:
        case 19:
        case 22:
            return ConditionKind::Money;
        default:
            return ConditionKind::None;
    }
}

QString DisplayOperator(ConditionOperator op) {
    switch (op) {
        case ConditionOperator::MoreEqual:
            return QStringLiteral(">=");
        case ConditionOperator::More:
            return QStringLiteral(">");
        case ConditionOperator::Equal:
            return QStringLiteral("=");
        case ConditionOperator::NotEqual:
            return QStringLiteral("<>");
        case ConditionOperator::LessEqual:
            return QStringLiteral("<=");
        case ConditionOperator::Less:
            return QStringLiteral("<");
    }
    // Reached only for a value outside the enumerators, which gives an empty operator.
    return {};
}

QString SqlOperator(ConditionOperator op) {
    // The engine's dialect layer reads like against a number as equality and against a date as that day.
    return op == ConditionOperator::Equal ? QStringLiteral(" like ") : DisplayOperator(op);
}

// The display always reads = and shows the text as typed. The SQL trims it and wraps it in % for a
// contains match, so " ab " matches any value holding "ab".
ConditionLine TextCondition(const QString& caption, const QString& column, const QString& typed) {
    return makeLine(
        caption, column, DisplayOperator(ConditionOperator::Equal), QuotedStr(typed),
        QStringLiteral(" like ") + QuotedStr(QStringLiteral("%") + typed.trimmed() + QStringLiteral("%")));
}

ConditionLine ListCondition(const QString& caption, const QString& column, ConditionOperator op,
                            const QString& shownName, const QString& sqlValue) {
    // The line shows the name the user picked, while the SQL compares against sqlValue; with
    // Equal, SqlOperator gives " like ", which carries its own spaces.
    return makeLine(caption, column, DisplayOperator(op), QuotedStr(shownName),
                    SqlOperator(op) + QStringLiteral(" ") + sqlValue);
}

ConditionLine NumberCondition(const QString& caption, const QString& column, ConditionOperator op,
                              const QString& decimalText) {
    return makeLine(caption, column, DisplayOperator(op), decimalText,
                    SqlOperator(op) + QStringLiteral(" ") + decimalText);
}

ConditionLine DateCondition(const QString& caption, const QString& column, ConditionOperator op,
                            const QDate& date) {
    // The line shows the date as SqlDate writes it, quoted, while the SQL appends DateLiteral
    // directly after the operator, with no space added here.
    return makeLine(caption, column, DisplayOperator(op), QuotedStr(SqlDate(date)),
                    SqlOperator(op) + DateLiteral(date));
}

// Yes/no columns are checked first, because they have no dictionary section. A column with no
// section takes the trimmed name quoted, with no lookup.
std::optional<QString> ListSqlValue(const QString& column, const QString& name) {
    const QString trimmed = name.trimmed();
    if (isYesNoColumn(column)) {
        if (trimmed == QStringLiteral("是"))
            return YesNoText(true);
        if (trimmed == QStringLiteral("否"))
            return YesNoText(false);
        return std::nullopt;
    }
    const QString section = codeSection(column);
    if (section.isEmpty())
        return QuotedStr(trimmed);
    const QString code = DictCodeOfName(section, trimmed);
    if (code.isEmpty())
        return std::nullopt;
    return QuotedStr(code);
}

// An empty list gives an empty string, and a single condition comes back unchanged with no " and
// ".
QString JoinConditions(const QStringList& conditions) {
    return conditions.join(QStringLiteral(" and "));
}
