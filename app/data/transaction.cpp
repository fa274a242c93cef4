#include "data/transaction.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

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

// Two counters that collided once would collide again if both retried at the same moment.
void waitBeforeRetry(int attempt) {
    QThread::msleep(QRandomGenerator::global()->bounded(5u, 20u) * (1u << std::min(attempt, 5)));
}

}  // namespace

void RunInTransaction(TDMWater& dm, const std::function<void()>& statements) {
    int conflicts = 0;
    int losses = 0;
    for (;;) {
        try {
            dm.BeginTrans();
            statements();
            dm.CommitTrans();
            return;
        } catch (const DatabaseError& e) {
            rollBackQuietly(dm);
            // Never committed: the new connection runs it all again.
            if (e.connection() == DatabaseError::Connection::Lost && losses++ < MaxLostConnectionReruns)
                continue;
            if (!dm.IsWriteConflict(e))
                throw;
            if (conflicts == MaxConflictRetries)
                throw DatabaseError(
                    QStringLiteral("另一个收银台正在修改同一数据，没有保存，请稍后再试。\n") + e.text(),
                    e.sqlState());
            waitBeforeRetry(conflicts++);
        } catch (...) {
            rollBackQuietly(dm);
            throw;
        }
    }
}

bool RunInSavepoint(TDMWater& dm, const std::function<void()>& statements) {
    Q_ASSERT(dm.InTransaction());
    // One name serves every level: each statement names the newest savepoint of that name.
    dm.ExecSql(QStringLiteral("SAVEPOINT korvane_step"));
    try {
        statements();
    } catch (const DatabaseError& e) {
        // A full database refuses these statements for no fault of theirs, and every later one alike; a
        // conflict with another counter or a lost connection takes the whole transaction with it.
        if (dm.IsOutOfRoom(e) || dm.IsWriteConflict(e) || e.connection() != DatabaseError::Connection::Kept)
            throw;
        dm.ExecSql(QStringLiteral("ROLLBACK TO SAVEPOINT korvane_step"));
        dm.ExecSql(QStringLiteral("RELEASE SAVEPOINT korvane_step"));
        return false;
    }
    dm.ExecSql(QStringLiteral("RELEASE SAVEPOINT korvane_step"));
    return true;
}
