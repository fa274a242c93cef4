#include "driverread.h"

#include <vector>

#include "data/odbc/odbchandles.h"

namespace bench {

namespace {

constexpr SQLULEN BlockRows = 256;
constexpr SQLLEN TextWidth = 1024;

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

int ReadThroughDriver(const QString& dsn, const QString& sql, NumberBinding binding) {
    const odbc::Environment env;
    odbc::Connection connection(env);
    connection.connect(dsn, {}, {});
    const odbc::Handle stmt(SQL_HANDLE_STMT, connection.handle().get());
    QByteArray text = sql.toUtf8();
    odbc::check(SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS), stmt,
                "SQLExecDirect");
    SQLSMALLINT columns = 0;
    odbc::check(SQLNumResultCols(stmt.get(), &columns), stmt, "SQLNumResultCols");
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(BlockRows), 0);
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    const size_t count = size_t(columns);
    std::vector<std::vector<char>> buffers(count);
    std::vector<std::vector<SQLLEN>> lengths(count, std::vector<SQLLEN>(BlockRows));
    for (SQLUSMALLINT c = 0; c < SQLUSMALLINT(columns); ++c) {
        SQLSMALLINT type = 0, decimals = 0, nullable = 0, nameLength = 0;
        SQLULEN size = 0;
        SQLCHAR name[256];
        odbc::check(SQLDescribeCol(stmt.get(), c + 1, name, sizeof name, &nameLength, &type, &size, &decimals,
                                   &nullable),
                    stmt, "SQLDescribeCol");
        const SQLSMALLINT cType = boundType(type, binding);
        const SQLLEN width = cType == SQL_C_CHAR ? TextWidth : 8;
        buffers[c].resize(size_t(width) * BlockRows);
        odbc::check(SQLBindCol(stmt.get(), c + 1, cType, buffers[c].data(), width, lengths[c].data()), stmt,
                    "SQLBindCol");
    }
    int rows = 0;
    for (;;) {
        const SQLRETURN ret = SQLFetchScroll(stmt.get(), SQL_FETCH_NEXT, 0);
        if (ret == SQL_NO_DATA)
            break;
        odbc::check(ret, stmt, "SQLFetchScroll");
        rows += int(fetched);
    }
    SQLFreeStmt(stmt.get(), SQL_CLOSE);
    return rows;
}

}  // namespace bench
