#pragma once

#include <QDateTime>
#include <QString>

namespace backup {

// Puts a copy in place of the database file. The copy must be a whole database of the shop; the
// current database, with its journal files, is kept aside beside it as
// water-before-restore-yyyyMMdd-HHmmss.db. The caller makes sure no program has it open.
bool RestoreDatabase(const QString& copy, const QString& database, const QDateTime& now, QString* keptAside,
                     QString* error);

}  // namespace backup
