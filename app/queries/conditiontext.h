#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The pieces of one condition of the detailed search: the kind of value a column takes, the
// operator, and the two texts a condition becomes (the line the operator reads, the SQL).

enum class ConditionKind { None, Text, List, Date, WholeNumber, Money };
enum class ConditionOperator { MoreEqual, More, Equal, NotEqual, LessEqual, Less };

// Kinds by position of a CustInfo column, and of a column of the bill query's result.
ConditionKind CustomerConditionKind(int position);
ConditionKind BillConditionKind(int position);

QString DisplayOperator(ConditionOperator op);
QString SqlOperator(ConditionOperator op);

struct ConditionLine {
    QString display;
    QString sql;
};

// column is the name as it goes into SQL ("Orders." prefix included); value the typed text of a text
// field or the SQL value of a list entry (already quoted or -1/0).
ConditionLine TextCondition(const QString& caption, const QString& column, const QString& typed);
ConditionLine ListCondition(const QString& caption, const QString& column, ConditionOperator op,
                            const QString& shownName, const QString& sqlValue);
ConditionLine NumberCondition(const QString& caption, const QString& column, ConditionOperator op,
                              const QString& decimalText);
ConditionLine DateCondition(const QString& caption, const QString& column, ConditionOperator op,
                            const QDate& date);

// The SQL value of a list entry of a column. Code columns take the quoted code, yes/no columns -1 or 0;
// nullopt for a name the dictionary does not know or a yes/no value other than 是/否 (an unknown name
// would otherwise match the rows with an empty code). Name columns (products, deliverers) hold the name
// itself and take any typed name quoted, so that orders of a product or employee since removed are found.
std::optional<QString> ListSqlValue(const QString& column, const QString& name);

// The conditions joined with " and ".
QString JoinConditions(const QStringList& conditions);
