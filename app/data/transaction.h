#pragma once

#include <functional>

class TDMWater;

// Runs the statements in one transaction of the data module: commits when they all ran, otherwise rolls
// back and lets the error through, so that the caller can say why nothing was saved. When another
// counter's writes got in the way, the whole transaction runs again, up to MaxConflictRetries times;
// after that the error says so, with the database's reason. A transaction lost with the server's
// connection before its commit runs again whole on the new connection. The statements may therefore
// run more than once: they must change nothing outside the database.
void RunInTransaction(TDMWater& dm, const std::function<void()>& statements);

// With the growing, scattered pauses between them, two counters that keep colliding on the same rows are
// apart long before this: a refusal for a conflict is a posting the operator must make again.
constexpr int MaxConflictRetries = 8;
// A transaction lost with its connection runs again on the next one; a server that keeps dropping the
// connection mid-save is not reached again within the data module's reconnect time anyway.
constexpr int MaxLostConnectionReruns = 3;

// Runs the statements under a savepoint of the open transaction. True when they all ran; false when the
// database refused one, after undoing just these statements: the transaction goes on, on every engine
// (a PostgreSQL transaction would otherwise refuse everything after the error). When the savepoint
// itself fails, the database is full, another counter's writes got in the way, the connection was lost,
// or the statements throw anything else, the error goes through and the transaction is the caller's to
// roll back (or run again) whole.
bool RunInSavepoint(TDMWater& dm, const std::function<void()>& statements);
