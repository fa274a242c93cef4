#pragma once

#include <QStringList>

namespace schema {

// The statements that create the ten tables and their indexes on a PostgreSQL server. Text columns are
// citext, so that =, like, keys, order by and group by ignore letter case as on the embedded engine.
QStringList PostgresCreateStatements();

}  // namespace schema
