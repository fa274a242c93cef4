#include "capirun.h"

#include <QtGlobal>

void CheckSqlite(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

void RunSqlite(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* stmt = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr), db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c)
            sqlite3_column_text(stmt, c);
    }
    CheckSqlite(rc, db);
    sqlite3_finalize(stmt);
}
