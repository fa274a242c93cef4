#pragma once

#include <QStringList>

namespace schema {

// The statements that create the ten tables, their indexes and the money rounding in SQLite.
QStringList SqliteCreateStatements();

}  // namespace schema
