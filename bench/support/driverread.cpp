/*
 * Reads a statement's result through an ODBC driver in column-wise blocks of 256 rows and counts
 * the rows, keeping none. The constructor connects to the data source and allocates one statement
 * handle that every read reuses. Each read unbinds the previous columns, executes, describes and
 * binds each column into a shared buffer, fetches until no data is left, then closes the cursor.
 * The buffers only grow, so a later statement with narrower columns reuses the earlier allocation.
 */
#include "driverread.h"

#include <vector>

namespace bench {

namespace {

constexpr SQLULEN BlockRows = 256;
constexpr SQLULEN MaxTextWidth = 1024;

// Text binding turns every column into SQL_C_CHAR; otherwise integer types bind as 64-bit signed,
// fractional and decimal types as double, and anything else as text.
SQLSMALLINT boundType(SQLSMALLINT sqlType, NumberBinding binding) {
    if (binding == NumberBinding::AsText)
        return SQL_C_CHAR;
    switch (sqlType) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT:
            return SQL_C_SBIGINT;
        case SQL_DOUBLE:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return SQL_C_DOUBLE;
        default:
            return SQL_C_CHAR;
    }
}

}  // namespace

DriverReader::DriverReader(const QString& dsn) : connection_(env_) {
    connection_.connect(dsn, {}, {});
    statement_ = std::make_unique<odbc::Handle>(SQL_HANDLE_STMT, connection_.handle().get());
}

DriverReader::~DriverReader() = default;

int DriverReader::read(const QString& sql, NumberBinding binding) {
    const odbc::Handle& stmt = *statement_;
    SQLFreeStmt(stmt.get(), SQL_UNBIND);
    QByteArray text = sql.toUtf8();
    odbc::check(SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS), stmt,
                "SQLExecDirect");
    SQLSMALLINT columns = 0;
    odbc::check(SQLNumResultCols(stmt.get(), &columns), stmt, "SQLNumResultCols");
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(BlockRows), 0);
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    // Texts get buffers as wide as their column, as the program's reader gives them; the buffers stay for
    // the next statement.
    const size_t count = size_t(columns);
    std::vector<SQLSMALLINT> cTypes(count);
    std::vector<SQLLEN> widths(count);
    size_t bytes = 0;
    for (SQLUSMALLINT c = 0; c < SQLUSMALLINT(columns); ++c) {
        SQLSMALLINT type = 0, decimals = 0, nullable = 0, nameLength = 0;
        SQLULEN size = 0;
        SQLCHAR name[256];
        odbc::check(SQLDescribeCol(stmt.get(), c + 1, name, sizeof name, &nameLength, &type, &size, &decimals,
                                   &nullable),
                    stmt, "SQLDescribeCol");
        cTypes[c] = boundType(type, binding);
        // A text column of size 10 gets (10 + 1) * 3 + 1 = 37 bytes, raised to the floor of 64;
        // widths are capped at 1024, and numbers take eight bytes.
        widths[c] =
            cTypes[c] == SQL_C_CHAR ? SQLLEN(qBound<SQLULEN>(64, (size + 1) * 3 + 1, MaxTextWidth)) : 8;
        bytes += size_t(widths[c]) * BlockRows;
    }
    if (buffer_.size() < bytes)
        buffer_.resize(bytes);
    if (lengths_.size() < count * BlockRows)
        lengths_.resize(count * BlockRows);
    // Each column's block of 256 values sits right after the previous column's, matching the
    // column-wise bind type set above.
    size_t offset = 0;
    for (SQLUSMALLINT c = 0; c < SQLUSMALLINT(columns); ++c) {
        odbc::check(SQLBindCol(stmt.get(), c + 1, cTypes[c], buffer_.data() + offset, widths[c],
                               lengths_.data() + size_t(c) * BlockRows),
                    stmt, "SQLBindCol");
        offset += size_t(widths[c]) * BlockRows;
    }
    int rows = 0;
    for (;;) {
        const SQLRETURN ret = SQLFetchScroll(stmt.get(), SQL_FETCH_NEXT, 0);
        if (ret == SQL_NO_DATA)
            break;
        odbc::check(ret, stmt, "SQLFetchScroll");
        // The driver sets fetched through the rows-fetched pointer; the last block may hold fewer
        // than 256 rows.
        rows += int(fetched);
    }
    SQLFreeStmt(stmt.get(), SQL_CLOSE);
    return rows;
}

}  // namespace bench
