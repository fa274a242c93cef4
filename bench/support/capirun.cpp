/*
 * Runs one statement through the SQLite C API, reading each cell as text and keeping nothing.
 */
#include "capirun.h"

#include "sqlitereference.h"

void RunSqlite(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* stmt = nullptr;
    bench::Check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr), db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c)
            sqlite3_column_text(stmt, c);
    }
    // The loop ends on SQLITE_DONE, which Check accepts.
    bench::Check(rc, db);
    sqlite3_finalize(stmt);
}
