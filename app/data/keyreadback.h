#pragma once

#include <QString>

// Recognises the read-back of a new key: an insert, then "Select Max(<key>) from <table>".

// The table an "Insert into <table> ..." statement writes to, as the schema names it; empty for
// any other statement or table.
QString InsertTarget(const QString& sql);

// The auto-number column of `table` as the schema names it; empty when it has none.
QString AutoNumberColumn(const QString& table);

// The auto-number column of `table` when sql reads its maximum ("Select Max(OrderID) from
// Orders" for Orders); empty otherwise.
QString ReadBackKeyColumn(const QString& sql, const QString& table);
