/*
 * Runs statements on one reused handle and hands result sets to a sink as blocks of column values.
 * execute() closes the last cursor and keeps the statement text. readBlocks() describes the
 * columns and fetches 256-row blocks into bound buffers in readBound(); when a text overflows its
 * buffer, it closes the cursor, runs the kept text again and reads cell by cell in readByCell().
 * Delivery gathers rows across fetches and calls the sink whenever its limit is reached, and once
 * more at the end.
 */
#include "data/odbc/statement.h"

#include <limits>

#include "data/databaseerror.h"
#include "data/schema/catalogue.h"

namespace odbc {

namespace {

constexpr SQLULEN BlockRows = Statement::FetchRows;
// Upper bound on the bytes bound for one text cell; a longer value cannot fit and sends the read
// to readByCell.
constexpr SQLULEN MaxBoundText = 1024;

FieldKind kindOfSqlType(SQLSMALLINT type) {
    switch (type) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT:
            return FieldKind::Integer;
        case SQL_DOUBLE:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return FieldKind::Number;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP:
        case SQL_DATE:
            return FieldKind::Date;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
            return FieldKind::LongText;
        default:
            // Any type not listed, plain and wide character types included, is read as text.
            return FieldKind::Text;
    }
}

SQLSMALLINT cTypeOf(FieldKind kind) {
    // Dates and every text kind are fetched as characters, whole numbers and yes/no as 64-bit
    // integers, and decimals and money as doubles; appendCell must read each buffer with the same
    // pairing.
    switch (kind) {
        case FieldKind::Integer:
        case FieldKind::YesNo:
            return SQL_C_SBIGINT;
        case FieldKind::Number:
        case FieldKind::Money:
            return SQL_C_DOUBLE;
        default:
            return SQL_C_CHAR;
    }
}

void appendCell(ColumnValues& column, const char* data, SQLLEN length) {
    if (length == SQL_NULL_DATA) {
        column.appendNull();
        return;
    }
    switch (column.kind()) {
        case FieldKind::Integer:
        case FieldKind::YesNo:
            column.appendWhole(*reinterpret_cast<const qint64*>(data));
            return;
        case FieldKind::Number:
        case FieldKind::Money:
            column.appendDecimal(*reinterpret_cast<const double*>(data));
            return;
        default:
            column.appendUtf8(data, qsizetype(length));
            return;
    }
}

// The first character that has no place in a statement's text, or -1.
qsizetype firstUnsendable(const QString& sql) {
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c.isNull())
            return i;
        // A high surrogate followed by a low one is a valid pair and both are skipped. A low
        // surrogate alone, or a high one at the end or before anything else, is returned.
        if (c.isHighSurrogate() && i + 1 < sql.size() && sql.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

// What did not happen, in the operator's words: a search is not run, a write not saved.
QString notDoneText(const QString& sql) {
    const QString text = sql.trimmed();
    qsizetype end = 0;
    // Only the leading letters count as the verb: "  SELECT *" gives select, while WITH or a
    // statement opening with a bracket gets the third, general message.
    while (end < text.size() && text.at(end).isLetter())
        ++end;
    const QString verb = text.left(end).toLower();
    if (verb == QLatin1String("select"))
        return QStringLiteral("没有查询");
    if (verb == QLatin1String("insert") || verb == QLatin1String("update") || verb == QLatin1String("delete"))
        return QStringLiteral("没有保存");
    return QStringLiteral("没有执行");
}

}  // namespace

QByteArray StatementText(const QString& sql) {
    const qsizetype at = firstUnsendable(sql);
    if (at < 0)
        return sql.toUtf8();
    // Four hex digits, zero-padded and upper-cased: a NUL shows as U+0000, a lone surrogate 0xdc00
    // as U+DC00.
    const QString code = QStringLiteral("U+%1").arg(sql.at(at).unicode(), 4, 16, QLatin1Char('0')).toUpper();
    throw DatabaseError(QStringLiteral("文字中含有数据库无法处理的字符（%1），").arg(code) +
                        notDoneText(sql));
}

struct Statement::ColumnInfo {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLLEN width = 0;
    char* buffer = nullptr;        // BlockRows cells of width bytes, in the statement's buffer
    SQLLEN* indicators = nullptr;  // BlockRows lengths
};

Statement::Statement(const Connection& connection) : stmt_(SQL_HANDLE_STMT, connection.handle().get()) {}

bool Statement::execute(const QByteArray& sql) {
    // The handle is reused: close what the previous statement left open.
    SQLFreeStmt(stmt_.get(), SQL_CLOSE);
    SQLFreeStmt(stmt_.get(), SQL_UNBIND);
    // The text is kept because readBlocks may have to execute it again.
    sql_ = sql;
    rowsAffected_ = 0;
    const SQLRETURN ret = SQLExecDirect(stmt_.get(), reinterpret_cast<SQLCHAR*>(sql_.data()), SQL_NTS);
    check(ret, stmt_, "SQLExecDirect");
    // An update or delete that touches no row answers SQL_NO_DATA on some drivers.
    if (ret != SQL_NO_DATA) {
        SQLLEN rows = 0;
        // A result set may report -1 as its count; only positive counts are kept, so
        // rowsAffected() is 0 after a query.
        if (SQL_SUCCEEDED(SQLRowCount(stmt_.get(), &rows)) && rows > 0)
            rowsAffected_ = rows;
    }
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(stmt_.get(), &count), stmt_, "SQLNumResultCols");
    return count > 0;
}

QVector<Field> Statement::describe(std::vector<ColumnInfo>& columns) {
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(stmt_.get(), &count), stmt_, "SQLNumResultCols");
    QVector<Field> fields(count);
    columns.resize(count);
    for (SQLUSMALLINT i = 0; i < SQLUSMALLINT(count); ++i) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeCol(stmt_.get(), i + 1, name, sizeof name, &nameLength, &type, &size, &decimals,
                             &nullable),
              stmt_, "SQLDescribeCol");
        Field& field = fields[i];
        field.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
        int catalogueSize = 0;
        // The catalogue decides kind and size when it knows the name, and may change the name's
        // letter case to its own; otherwise the driver's SQL type is mapped.
        if (!schema::KindOfColumn(field.name, &field.kind, &catalogueSize, &field.name))
            field.kind = kindOfSqlType(type);
        field.size = catalogueSize > 0 ? catalogueSize : int(qMin<SQLULEN>(size, 65535));
        ColumnInfo& column = columns[i];
        column.cType = cTypeOf(field.kind);
        // The text width leaves three UTF-8 bytes for each of size+1 characters, plus the
        // terminating zero, kept between 64 and 1024: size 50 gives 154 bytes, and size 10 gives
        // 34, which is raised to 64.
        if (column.cType == SQL_C_CHAR)
            column.width = SQLLEN(qBound<SQLULEN>(64, (size + 1) * 3 + 1, MaxBoundText));
        else
            column.width = 8;
    }
    return fields;
}

// Rows on their way to the sink: handed over whenever a block is full, and at the end.
struct Statement::Delivery {
    const QVector<Field>& fields;
    const RowBlockSink& sink;
    // The row count that makes the current block due; it starts at firstRows and becomes laterRows
    // after the first hand-over.
    int limit;
    int laterRows;
    std::vector<ColumnValues> values = EmptyColumns(fields);
    bool delivered = false;
    // Passed to the sink with the next block only, telling it to replace what it was given before.
    bool restart = false;

    // False when the sink wants no more rows.
    bool flush(bool atEnd) {
        // The count is checked only after a whole fetch, so a block may pass the limit: with
        // firstRows 200 and 256-row fetches, the first block holds 256 rows, while 16384 later
        // rows are exactly 64 fetches. At the end the remaining rows are handed over even when
        // there are none.
        if (!atEnd && (values.empty() || values.front().size() < limit))
            return true;
        const bool more = sink(fields, std::move(values), restart);
        // The first block becomes the list's columns; later ones join them.
        if (!atEnd)
            values = EmptyColumns(fields, ColumnValues::Keeping::EachRow);
        delivered = true;
        restart = false;
        limit = laterRows;
        return more;
    }
};

Statement::Outcome Statement::readBound(std::vector<ColumnInfo>& columns, Delivery& delivery) {
    SQLULEN fetched = 0;
    check(SQLSetStmtAttr(stmt_.get(), SQL_ATTR_ROW_BIND_TYPE,
                         reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
          stmt_, "SQLSetStmtAttr");
    check(SQLSetStmtAttr(stmt_.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(BlockRows), 0),
          stmt_, "SQLSetStmtAttr");
    // fetched is a local, so readBlocks clears this pointer before fetching again, after this
    // function has returned.
    check(SQLSetStmtAttr(stmt_.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), stmt_, "SQLSetStmtAttr");
    // The buffers stay with the statement and only grow, so a one-row lookup allocates nothing.
    size_t bytes = 0;
    for (const ColumnInfo& c : columns)
        bytes += size_t(c.width) * BlockRows;
    if (buffer_.size() < bytes)
        buffer_.resize(bytes);
    // Buffers are sized before any pointer into them is taken, since growing them moves their
    // data. Columns lie one after another, each width × 256 bytes: widths 154 and 8 take 41472
    // bytes.
    if (indicators_.size() < columns.size() * BlockRows)
        indicators_.resize(columns.size() * BlockRows);
    size_t offset = 0;
    for (int i = 0; i < int(columns.size()); ++i) {
        ColumnInfo& c = columns[i];
        c.buffer = buffer_.data() + offset;
        c.indicators = indicators_.data() + size_t(i) * BlockRows;
        offset += size_t(c.width) * BlockRows;
        check(SQLBindCol(stmt_.get(), SQLUSMALLINT(i + 1), c.cType, c.buffer, c.width, c.indicators), stmt_,
              "SQLBindCol");
    }
    for (;;) {
        const SQLRETURN ret = SQLFetchScroll(stmt_.get(), SQL_FETCH_NEXT, 0);
        if (ret == SQL_NO_DATA)
            return Outcome::Done;
        check(ret, stmt_, "SQLFetchScroll");
        // A text that did not fit its buffer is found before any cell of its block is kept.
        for (const ColumnInfo& c : columns)
            for (SQLULEN r = 0; c.cType == SQL_C_CHAR && r < fetched; ++r)
                if (c.indicators[r] == SQL_NO_TOTAL || c.indicators[r] >= c.width)
                    return Outcome::TextTooLong;
        for (size_t i = 0; i < columns.size(); ++i) {
            const ColumnInfo& c = columns[i];
            for (SQLULEN r = 0; r < fetched; ++r) {
                const SQLLEN length = c.indicators[r];
                appendCell(delivery.values[i], c.buffer + r * size_t(c.width),
                           c.cType == SQL_C_CHAR || length == SQL_NULL_DATA ? length : 8);
            }
        }
        if (!delivery.flush(false))
            return Outcome::Stopped;
    }
}

Statement::Outcome Statement::readByCell(Delivery& delivery) {
    std::vector<ColumnValues>& values = delivery.values;
    for (;;) {
        const SQLRETURN ret = SQLFetch(stmt_.get());
        if (ret == SQL_NO_DATA)
            return Outcome::Done;
        check(ret, stmt_, "SQLFetch");
        for (size_t i = 0; i < values.size(); ++i) {
            const SQLSMALLINT cType = cTypeOf(values[i].kind());
            SQLLEN length = 0;
            if (cType != SQL_C_CHAR) {
                char value[8];
                check(SQLGetData(stmt_.get(), SQLUSMALLINT(i + 1), cType, value, sizeof value, &length),
                      stmt_, "SQLGetData");
                appendCell(values[i], value, length);
                continue;
            }
            QByteArray text;
            char chunk[4096];
            for (;;) {
                const SQLRETURN r =
                    SQLGetData(stmt_.get(), SQLUSMALLINT(i + 1), SQL_C_CHAR, chunk, sizeof chunk, &length);
                if (r == SQL_NO_DATA)
                    break;
                check(r, stmt_, "SQLGetData");
                if (length == SQL_NULL_DATA)
                    break;
                const bool more =
                    r == SQL_SUCCESS_WITH_INFO && (length == SQL_NO_TOTAL || length >= SQLLEN(sizeof chunk));
                text.append(chunk, more ? int(sizeof chunk - 1) : int(length));
                if (!more)
                    break;
            }
            // length is SQL_NULL_DATA only when the first piece reported a null; otherwise the
            // cell is the joined text.
            appendCell(values[i], text.constData(), length == SQL_NULL_DATA ? length : SQLLEN(text.size()));
        }
        if (!delivery.flush(false))
            return Outcome::Stopped;
    }
}

bool Statement::readBlocks(const RowBlockSink& sink, int firstRows, int laterRows) {
    std::vector<ColumnInfo> columns;
    const QVector<Field> fields = describe(columns);
    // Limits below 1 are raised to 1, so a zero firstRows still hands over after the first fetch.
    Delivery delivery{fields, sink, qMax(1, firstRows), qMax(1, laterRows)};
    Outcome outcome = readBound(columns, delivery);
    if (outcome == Outcome::TextTooLong) {
        // A text did not fit its buffer: run the statement again and read it cell by cell, the rows
        // handed over so far replaced.
        delivery.values = EmptyColumns(fields);
        // The rows gathered by the bound read are dropped. The sink is told to replace earlier
        // blocks only if it had any, and the first block is again firstRows long.
        delivery.restart = delivery.delivered;
        delivery.limit = qMax(1, firstRows);
        SQLFreeStmt(stmt_.get(), SQL_CLOSE);
        SQLFreeStmt(stmt_.get(), SQL_UNBIND);
        // Fetches are single-row from here on, and the fetched-rows pointer is cleared because
        // readBound's counter no longer exists.
        SQLSetStmtAttr(stmt_.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(stmt_.get(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        check(SQLExecDirect(stmt_.get(), reinterpret_cast<SQLCHAR*>(sql_.data()), SQL_NTS), stmt_,
              "SQLExecDirect");
        outcome = readByCell(delivery);
    }
    // The driver may hold the rest of the result until its cursor closes.
    SQLFreeStmt(stmt_.get(), SQL_CLOSE);
    // A stopped read skips the final flush, so the sink gets no last block.
    if (outcome == Outcome::Stopped)
        return false;
    delivery.flush(true);
    return true;
}

void Statement::readAll(DataSet& dataSet) {
    QVector<Field> fields;
    std::vector<ColumnValues> values;
    constexpr int Whole = std::numeric_limits<int>::max();
    // With both limits at the int maximum, no block is due before the end, so the sink runs once
    // with every row and its restart flag can be ignored.
    readBlocks(
        [&](const QVector<Field>& resultFields, std::vector<ColumnValues>&& rows, bool) {
            fields = resultFields;
            values = std::move(rows);
            return true;
        },
        Whole, Whole);
    dataSet.assign(std::move(fields), std::move(values));
}

}  // namespace odbc
