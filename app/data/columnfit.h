#pragma once

#include <QString>

// Whether every text an insert or update writes fits its column. Neither engine holds a text to its
// column's size (SQLite keeps any length, the server's texts are citext), so the data module checks
// each write here: a text longer than its column, typed or loaded from an older row, is refused whole
// instead of stored. Empty when everything fits (or the statement is no plain insert or update);
// otherwise the operator's message naming the column.
QString TextTooLongForColumn(const QString& sql);
