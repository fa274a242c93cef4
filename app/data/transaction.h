#pragma once

#include <functional>

class TDMWater;

// Begins a transaction, runs the statements and commits. A statement the database rejects rolls the
// transaction back and answers false; any other exception rolls back and goes on to the caller.
bool RunInTransaction(TDMWater& dm, const std::function<void()>& statements);
