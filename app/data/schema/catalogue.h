#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/dataset.h"

// The shop's ten tables: columns in their stored order, their kinds and keys. The engine scripts
// are generated from it, and the data module takes the kind of a query column from it, so that
// money is known as money.
namespace schema {

struct Column {
    const char* name;
    FieldKind kind;
    int size;         // text length limit; 0 for other kinds
    bool autoNumber;  // assigned by the database on insert, never reused
};

struct Table {
    const char* name;
    std::vector<Column> columns;
    std::vector<const char*> key;
};

const std::vector<Table>& Tables();
const Table* FindTable(const QString& name);
// The indexes, in SQL that both engines take.
QStringList IndexStatements();

// "CREATE TABLE name (columns, key)" for an engine: defineColumn writes one column (soleKey: the column
// is the table's whole key), and a key of several columns follows as compositeKey + " (a, b)".
QString CreateTableStatement(const Table& table,
                             const std::function<QString(const Column& column, bool soleKey)>& defineColumn,
                             const QString& compositeKey);

// The kind and size of a result column, looked up by its name; also understands Sum(x), Max(x)
// and Min(x) of a known column. False when the name is unknown. canonicalName, when given, receives the
// column's name as the catalogue spells it when the result column is that column itself (an engine may
// return names in lower case); otherwise it is left alone.
bool KindOfColumn(const QString& columnName, FieldKind* kind, int* size, QString* canonicalName = nullptr);

}  // namespace schema
