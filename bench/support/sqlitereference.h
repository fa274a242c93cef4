#pragma once

// What the benchmarks measure our figures against: the same work through the SQLite C API.
#include <sqlite3.h>

#include <malloc.h>

#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>

namespace bench {

// The best of a few runs, in milliseconds. Every run starts with the free memory handed back to the
// system, so that neither side of a comparison reads into pages the other has already touched: on some
// machines a first touch costs more than the read itself.
inline double BestOf(int rounds, const std::function<void()>& work) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        malloc_trim(0);
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Ends the benchmark with the engine's message unless the result code is a success.
inline void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

// A query's rows into memory as a data set holds them: every cell kept as a typed value.
inline int ReadRows(sqlite3* db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), db);
    QVector<QVector<QVariant>> rows;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row[c] = qlonglong(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    row[c] = sqlite3_column_double(stmt, c);
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    row[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                               sqlite3_column_bytes(stmt, c));
            }
        }
        rows.append(row);
    }
    sqlite3_finalize(stmt);
    return rows.size();
}

}  // namespace bench
