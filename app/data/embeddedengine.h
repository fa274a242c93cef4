#pragma once

// The embedded SQLite engine serves both the ODBC driver and the database set-up in this process. Some of
// its settings take effect only when made before its first use, so both call this before touching it.
void PrepareEmbeddedEngine();
