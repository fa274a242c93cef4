#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "data/dataset.h"
#include "data/odbc/odbchandles.h"

namespace odbc {

// The statement as the driver takes it, UTF-8 up to its terminating zero. A NUL would end the statement
// inside a quoted value and a lone surrogate has no UTF-8 form, so both are refused with DatabaseError
// rather than stored as something else.
QByteArray StatementText(const QString& sql);

// One statement handle on a connection, reused for statement after statement. Results are read whole into a
// DataSet with bound columns and block fetches; a text longer than its bound buffer makes the statement run
// again and be read cell by cell, so nothing is ever cut.
class Statement {
public:
    // Rows fetched from the driver at a time.
    static constexpr int FetchRows = 256;

    explicit Statement(const Connection& connection);
    // Runs the statement; true when it produced a result set.
    bool execute(const QByteArray& sql);
    // The rows the last insert, update or delete changed.
    qint64 rowsAffected() const { return rowsAffected_; }
    void readAll(DataSet& dataSet);

    // Reads the result in blocks of firstRows rows, then of laterRows; the last block may be empty.
    // False when the sink stopped the read.
    bool readBlocks(const RowBlockSink& sink, int firstRows, int laterRows);

private:
    struct ColumnInfo;
    struct Delivery;
    enum class Outcome { Done, Stopped, TextTooLong };
    QVector<Field> describe(std::vector<ColumnInfo>& columns);
    Outcome readBound(std::vector<ColumnInfo>& columns, Delivery& delivery);
    Outcome readByCell(Delivery& delivery);

    Handle stmt_;
    QByteArray sql_;
    std::vector<char> buffer_;
    std::vector<SQLLEN> indicators_;
    qint64 rowsAffected_ = 0;
};

}  // namespace odbc
