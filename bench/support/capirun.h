#pragma once

#include <sqlite3.h>

#include <QByteArray>

// Ends the benchmark with the engine's message unless the result code is a success.
void CheckSqlite(int rc, sqlite3* db);
// Runs one statement and reads every cell of its rows, as the data module does.
void RunSqlite(sqlite3* db, const QByteArray& sql);
