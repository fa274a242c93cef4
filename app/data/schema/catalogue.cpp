/*
 * Holds the fixed table catalogue, a static list of tables with their columns and key columns, and
 * derives from it the schema statements and the kind of a result column. CreateTableStatement
 * leaves each column's definition to a caller's callback and adds a composite key clause when a
 * table has more than one key column. KindOfColumn maps a result column name to a catalogue column
 * through a per-thread cache over findColumn, which searches a lower-case name index built once
 * from the catalogue.
 */
#include "data/schema/catalogue.h"

#include <QHash>
#include <QRegularExpression>

namespace schema {

namespace {
// One-letter aliases keep the column lists below short.
constexpr FieldKind T = FieldKind::Text;
constexpr FieldKind I = FieldKind::Integer;
constexpr FieldKind N = FieldKind::Number;
constexpr FieldKind M = FieldKind::Money;
constexpr FieldKind D = FieldKind::Date;
constexpr FieldKind B = FieldKind::YesNo;
constexpr FieldKind L = FieldKind::LongText;
}  // namespace

const std::vector<Table>& Tables() {
    // Built once on the first call and never changed afterwards, so the pointers to its columns
    // that findColumn's index keeps stay valid.
    static const std::vector<Table> tables = {
        {"CustInfo",
         {{"CustID", T, 14, false},
          {"CustName", T, 50, false},
          {"Region", T, 10, false},
          {"CustType", T, 10, false},
          {"IsVIP", B, 0, false},
          {"CustAddr", T, 100, false},
          {"SettleMode", T, 10, false},
          {"RegisterDate", D, 0, false},
          {"ContactName", T, 30, false},
          {"ContactTel", T, 30, false},
          {"OtherTels", L, 0, false},
          {"DeliverFreq", N, 0, false},
          {"WashFreq", N, 0, false},
          {"LastDeliverDate", D, 0, false},
          {"LastWashDate", D, 0, false},
          {"RentBucketAmt", M, 0, false},
          {"RentBucketCount", N, 0, false},
          {"OweBucketCount", N, 0, false},
          {"BucketAmt", M, 0, false},
          {"TicketCount", N, 0, false},
          {"ShipPrice", M, 0, false},
          {"UnPayAmt", M, 0, false},
          {"Memo", L, 0, false}},
         {"CustID"}},
        {"Orders",
         {{"OrderID", I, 0, true},          {"OrderDate", D, 0, false},     {"OrderType", T, 10, false},
          {"CustID", T, 14, false},         {"CustName", T, 50, false},     {"CustTel", T, 30, false},
          {"CustAddr", T, 100, false},      {"ContactName", T, 30, false},  {"ProductName", T, 50, false},
          {"Quantity", N, 0, false},        {"OnePrice", M, 0, false},      {"TotalPrice", M, 0, false},
          {"BackBucketType", T, 50, false}, {"ReturnBuckets", N, 0, false}, {"OweBuckets", N, 0, false},
          {"SettleStatus", T, 10, false},   {"SettleMode", T, 10, false},   {"DeliverName", T, 30, false},
          {"IsWashMachine", B, 0, false},   {"ShipSalary", M, 0, false},    {"Memo", L, 0, false},
          {"RentBuckets", N, 0, false},     {"RentAmount", M, 0, false},    {"SettleDate", D, 0, false},
          {"CostID", I, 0, false}},
         {"OrderID"}},
        {"ProductInfo",
         {{"ProductName", T, 50, false},
          {"ProductType", T, 10, false},
          {"OrderPrice", M, 0, false},
          {"QuantityInStore", I, 0, false},
          {"RefSellPrice", M, 0, false},
          {"Memo", L, 0, false}},
         {"ProductName", "ProductType"}},
        {"CustProductInfo",
         {{"CustID", T, 14, false},
          {"ProductType", T, 10, false},
          {"ProductName", T, 50, false},
          {"Price", M, 0, false},
          {"Memo", L, 0, false}},
         {}},
        {"CustMortInfo",
         {{"CustID", T, 14, false},
          {"MortType", T, 10, false},
          {"MortName", T, 50, false},
          {"Quantity", I, 0, false},
          {"Price", M, 0, false},
          {"Amount", M, 0, false},
          {"Memo", L, 0, false}},
         {"CustID", "MortType", "MortName"}},
        {"CostInfo",
         {{"CostID", I, 0, true},
          {"CostDate", D, 0, false},
          {"CostName", T, 50, false},
          {"CostType", T, 10, false},
          {"CostAmt", M, 0, false},
          {"RealAmt", M, 0, false},
          {"Memo", L, 0, false},
          {"AgentName", T, 20, false},
          {"MoneySrc", T, 10, false},
          {"IsValid", B, 0, false}},
         {"CostID"}},
        {"CallInfo",
         {{"CallTel", T, 30, false},
          {"CallDate", T, 19, false},
          {"CustID", T, 14, false},
          {"CustName", T, 50, false},
          {"CustAddr", T, 100, false},
          {"SelfTel", T, 30, false},
          {"Memo", L, 0, false},
          {"HaveRegistered", B, 0, false}},
         {"CallTel", "CallDate"}},
        {"EmployeeInfo",
         {{"EmployeeName", T, 30, false},
          {"EmployeeID", T, 18, false},
          {"Tel", T, 30, false},
          {"Salary", M, 0, false},
          {"Address", T, 100, false},
          {"IsHealth", B, 0, false},
          {"HireDate", D, 0, false},
          {"Memo", L, 0, false}},
         {"EmployeeName", "EmployeeID"}},
        {"UserInfo",
         {{"UserName", T, 20, false},
          {"UserDesc", T, 50, false},
          {"LogonPwd", T, 10, false},
          {"UserAuth", T, 50, false},
          {"SavedPwd", T, 10, false}},
         {"UserName"}},
        {"LogInfo",
         {{"InfoDate", D, 0, false},
          {"InfoUser", T, 20, false},
          {"InfoText", T, 50, false},
          {"InfoMemo", L, 0, false}},
         {}},
    };
    return tables;
}

const Table* FindTable(const QString& name) {
    // Matching ignores letter case; an unknown name gives null.
    for (const Table& table : Tables())
        if (name.compare(QLatin1String(table.name), Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

QStringList IndexStatements() {
    // A customer's orders are listed newest first: the index hands them over in that order.
    return {QStringLiteral("CREATE INDEX Orders_CustID_OrderDate ON Orders (CustID, OrderDate)"),
            QStringLiteral("CREATE INDEX Orders_OrderDate ON Orders (OrderDate)"),
            QStringLiteral("CREATE INDEX CallInfo_CallDate ON CallInfo (CallDate)"),
            QStringLiteral("CREATE INDEX CustInfo_ContactTel ON CustInfo (ContactTel)"),
            QStringLiteral("CREATE INDEX CostInfo_CostDate ON CostInfo (CostDate)"),
            QStringLiteral("CREATE INDEX LogInfo_InfoDate ON LogInfo (InfoDate)")};
}

QString CreateTableStatement(const Table& table,
                             const std::function<QString(const Column& column, bool soleKey)>& defineColumn,
                             const QString& compositeKey) {
    // soleKey is tested before key.front() is read, so a table with no key, such as LogInfo, never
    // reads from an empty list.
    const bool soleKey = table.key.size() == 1;
    QStringList parts;
    for (const Column& column : table.columns)
        parts << defineColumn(column, soleKey && !column.autoNumber &&
                                          QLatin1String(column.name) == QLatin1String(table.key.front()));
    if (table.key.size() > 1) {
        QStringList key;
        for (const char* k : table.key)
            key << QString::fromLatin1(k);
        // A key of several columns becomes a trailing clause: ProductInfo ends with compositeKey
        // followed by " (ProductName, ProductType)".
        parts << compositeKey + QStringLiteral(" (") + key.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QLatin1String(table.name), parts.join(QLatin1String(", ")));
}

namespace {

// The catalogue column a result column stands for, or null.
const Column* findColumn(const QString& columnName) {
    // Column names mean the same in every table (Quantity is a whole number in both of its tables).
    static const QHash<QString, const Column*> byName = [] {
        QHash<QString, const Column*> map;
        for (const Table& table : Tables())
            for (const Column& column : table.columns)
                if (!map.contains(QString::fromLatin1(column.name).toLower()))
                    map.insert(QString::fromLatin1(column.name).toLower(), &column);
        return map;
    }();
    // Matches sum, max or min around one column, which may be qualified: "SUM(o.TotalPrice)"
    // captures TotalPrice.
    static const QRegularExpression aggregate(
        QStringLiteral(R"(^\s*(?:sum|max|min)\s*\(\s*(?:\w+\.)?(\w+)\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString name = columnName.trimmed();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A qualifier is dropped only outside brackets: "o.CustName" becomes CustName, while
    // "sum(o.Amount)" is left whole for the aggregate pattern.
    if (dot >= 0 && !name.contains(QLatin1Char('(')))
        name = name.mid(dot + 1);
    if (const Column* column = byName.value(name.toLower()))
        return column;
    // The pattern is tried on the untrimmed text; its own \s* absorbs surrounding spaces.
    const QRegularExpressionMatch m = aggregate.match(columnName);
    const Column* column = m.hasMatch() ? byName.value(m.captured(1).toLower()) : nullptr;
    // An aggregate keeps its column's kind only for numbers, money and dates: "max(CustName)"
    // gives null, so the caller falls back to the driver's type.
    if (column && column->kind != FieldKind::Money && column->kind != FieldKind::Number &&
        column->kind != FieldKind::Integer && column->kind != FieldKind::Date)
        return nullptr;
    return column;
}

}  // namespace

bool KindOfColumn(const QString& columnName, FieldKind* kind, int* size, QString* canonicalName) {
    // Statements name the same few dozen result columns again and again: each name is worked out once
    // per thread, a name the catalogue does not know included.
    thread_local QHash<QString, const Column*> known;
    // The cache key is the exact text, letter case included, so "CUSTID" and "CustID" get separate
    // entries. A null result is cached too, so an unknown name is worked out only once.
    auto found = known.constFind(columnName);
    if (found == known.constEnd())
        found = known.insert(columnName, findColumn(columnName));
    const Column* column = found.value();
    // A false result leaves kind, size and canonicalName untouched.
    if (!column)
        return false;
    *kind = column->kind;
    *size = column->size;
    // The catalogue's spelling replaces the name only when the two differ in case alone: "custid"
    // becomes CustID, while "o.CustID" or "sum(Amount)" stay as given.
    if (canonicalName && columnName.compare(QLatin1String(column->name), Qt::CaseInsensitive) == 0)
        *canonicalName = QString::fromLatin1(column->name);
    return true;
}

}  // namespace schema
