#pragma once

#include <QString>

namespace bench {

// How a driver read binds its columns: numbers as numbers (the driver converts its text), or every
// column as text.
enum class NumberBinding { AsNumbers, AsText };

// Runs sql on the data source dsn and fetches every row through the driver in blocks of 256, into bound
// buffers that are overwritten by the next block: the driver's own cost of a list, with nothing kept.
// Returns the row count.
int ReadThroughDriver(const QString& dsn, const QString& sql, NumberBinding binding);

}  // namespace bench
