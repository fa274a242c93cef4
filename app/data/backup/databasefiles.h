#pragma once

#include <QDateTime>
#include <QString>

// A database file moves together with its journal files (-wal, -shm), which the engine reads with it.
namespace backup {

// Moves the database and whichever journal files it has. When a journal cannot follow, what was
// moved goes back, so that nothing is left split.
bool MoveWithJournals(const QString& from, const QString& to, QString* error);

// Keeps a file that is no usable database of the shop out of the way instead of overwriting it: it is
// renamed, with its journals, to <name>.<label>-yyyyMMdd-HHmmss beside itself; aside gets that name.
bool SetAside(const QString& database, const QString& label, const QDateTime& now, QString* aside,
              QString* error);

}  // namespace backup
