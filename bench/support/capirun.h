#pragma once

#include <sqlite3.h>

#include <QByteArray>

// Runs one statement and reads every cell of its rows, as the data module does.
void RunSqlite(sqlite3* db, const QByteArray& sql);
