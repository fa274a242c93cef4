#pragma once

#include <QDateTime>
#include <QString>

namespace backup {

// Puts a copy in place of the database file. The copy must be a whole database of the shop; the
// current database, with its journal files, is kept aside beside it as
// water-before-restore-yyyyMMdd-HHmmss.db. The caller makes sure no program has it open. On failure
// error says why and what became of the current database: left as it was, or put back after it had
// been moved aside, or, should even that fail, where it lies now.
bool RestoreDatabase(const QString& copy, const QString& database, const QDateTime& now, QString* keptAside,
                     QString* error);

// Test hook: the last step, putting the copy in place, fails as a rename the file system refuses.
inline bool FailPuttingCopyInPlace = false;

}  // namespace backup
