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

bool RunInSavepoint(TDMWater& dm, const std::function<void()>& statements) {
    Q_ASSERT(dm.InTransaction());
    // One name serves every level: each statement names the newest savepoint of that name.
    dm.ExecSql(QStringLiteral("SAVEPOINT korvane_step"));
    try {
        statements();
    } catch (const DatabaseError&) {
        dm.ExecSql(QStringLiteral("ROLLBACK TO SAVEPOINT korvane_step"));
        dm.ExecSql(QStringLiteral("RELEASE SAVEPOINT korvane_step"));
        return false;
    }
    dm.ExecSql(QStringLiteral("RELEASE SAVEPOINT korvane_step"));
    return true;
}
