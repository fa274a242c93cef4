#include "data/transaction.h"

#include "data/databaseerror.h"
#include "data/dmwater.h"

namespace {

void RollBackQuietly(TDMWater& dm) {
    try {
        dm.RollbackTrans();
    } catch (const DatabaseError&) {
        // The connection is gone; the engine discards the open transaction with it.
    }
}

}  // namespace

bool RunInTransaction(TDMWater& dm, const std::function<void()>& statements) {
    try {
        dm.BeginTrans();
        statements();
        dm.CommitTrans();
        return true;
    } catch (const DatabaseError&) {
    } catch (...) {
        RollBackQuietly(dm);
        throw;
    }
    RollBackQuietly(dm);
    return false;
}
