#pragma once

#include <functional>

class TDMWater;

// Runs the statements in one transaction of the data module: commits when they all ran, otherwise rolls
// back and lets the error through, so that the caller can say why nothing was saved.
void RunInTransaction(TDMWater& dm, const std::function<void()>& statements);
