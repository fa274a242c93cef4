#pragma once

#include <QString>
#include <atomic>

// Whole copies of the embedded database file, made through the engine itself: a copy taken while the
// program or another process writes is a consistent snapshot, never a torn file.
namespace backup {

// Writes a snapshot of the database to target (which must not exist) and checks it; on any failure
// nothing is left at target and the reason is set. Setting stop, when given, ends the copy early as
// a failure.
bool WriteCheckedCopy(const QString& database, const QString& target, QString* error,
                      const std::atomic<bool>* stop = nullptr);

// True when the file is a sound database of the shop: the engine's integrity check passes and the
// ten tables are there. Opened read-only; nothing is changed.
bool IsWholeShopDatabase(const QString& path, QString* error);

}  // namespace backup
