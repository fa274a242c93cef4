#pragma once

// What the benchmarks measure our figures against: the same work through the SQLite C API.
#include <sqlite3.h>

#include <malloc.h>
#include <unistd.h>

#include <QFile>

#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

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

// A list read in two steps: its first screen painted, then its last row in.
struct ListTimes {
    double firstScreen = 1e300;
    double whole = 1e300;
};

// The best of rounds of a list: start shows its first screen, finish waits for the rest; both timed from
// the start of the round.
inline ListTimes BestOfList(int rounds, const std::function<void()>& start,
                            const std::function<void()>& finish) {
    ListTimes best;
    for (int round = 0; round < rounds; ++round) {
        malloc_trim(0);
        QElapsedTimer timer;
        timer.start();
        start();
        best.firstScreen = std::min(best.firstScreen, timer.nsecsElapsed() / 1e6);
        finish();
        best.whole = std::min(best.whole, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Ends the benchmark with the engine's message unless the result code is a success.
inline void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

// A query's rows into memory as a data set holds them: numbers in one array, texts as their UTF-8 bytes
// in one buffer with a start and a length each, a null flag per cell.
struct HeldRows {
    std::vector<qint64> words;
    std::vector<char> text;
    std::vector<std::pair<quint32, quint32>> cells;
    std::vector<bool> nulls;
    int rows = 0;
};

inline int ReadRows(sqlite3* db, const QString& sql, HeldRows* kept = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), db);
    HeldRows held;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(stmt, c);
            held.nulls.push_back(type == SQLITE_NULL);
            switch (type) {
                case SQLITE_INTEGER:
                    held.words.push_back(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT: {
                    const double value = sqlite3_column_double(stmt, c);
                    qint64 bits = 0;
                    std::memcpy(&bits, &value, sizeof bits);
                    held.words.push_back(bits);
                    break;
                }
                case SQLITE_NULL:
                    held.words.push_back(0);
                    break;
                default: {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    const int bytes = sqlite3_column_bytes(stmt, c);
                    held.cells.emplace_back(quint32(held.text.size()), quint32(bytes));
                    held.text.insert(held.text.end(), text, text + bytes);
                }
            }
        }
        ++held.rows;
    }
    sqlite3_finalize(stmt);
    const int rows = held.rows;
    if (kept)
        *kept = std::move(held);
    return rows;
}

// The average size of a row's values: the bytes of its texts, eight for each number.
inline double RawRowBytes(sqlite3* db, const QString& sql) {
    HeldRows held;
    const int rows = ReadRows(db, sql, &held);
    const size_t numbers = held.words.size();
    return rows == 0 ? 0 : double(held.text.size() + numbers * sizeof(qint64)) / rows;
}

// The process's resident memory in bytes, after the free memory went back to the system.
inline qint64 ResidentBytes() {
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

}  // namespace bench
