#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "data/odbc/odbchandles.h"

namespace bench {

// How a driver read binds its columns: numbers as numbers (the driver converts its text), or every
// column as text.
enum class NumberBinding { AsNumbers, AsText };

// A connection to a data source that fetches a statement's rows through the driver in blocks of 256,
// into bound buffers that the next block overwrites: the driver's own cost of a list, with nothing kept.
class DriverReader {
public:
    explicit DriverReader(const QString& dsn);
    ~DriverReader();
    // Returns the row count.
    int read(const QString& sql, NumberBinding binding = NumberBinding::AsNumbers);

private:
    odbc::Environment env_;
    odbc::Connection connection_;
    std::unique_ptr<odbc::Handle> statement_;
    std::vector<char> buffer_;
    std::vector<SQLLEN> lengths_;
};

}  // namespace bench
