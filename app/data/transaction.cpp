#include "data/transaction.h"

#include "data/databaseerror.h"
#include "data/dmwater.h"

namespace {

void rollBackQuietly(TDMWater& dm) {
    try {
        dm.RollbackTrans();
    } catch (const DatabaseError&) {
        // The connection is gone; the engine discards the open transaction with it.
    }
}

}  // namespace

void RunInTransaction(TDMWater& dm, const std::function<void()>& statements) {
    dm.BeginTrans();
    try {
        statements();
        dm.CommitTrans();
    } catch (...) {
        rollBackQuietly(dm);
        throw;
    }
}
