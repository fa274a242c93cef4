#pragma once

#include <QString>

struct sqlite3;

// The embedded engine's failure in the shop's words: the common ones (not a database, damaged, disk
// full, in use) in Chinese; anything else with the engine's own text after it.
QString EngineErrorText(sqlite3* db, int code);
