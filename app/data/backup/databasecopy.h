#pragma once

#include <QString>
#include <atomic>
#include <functional>

// Whole copies of the embedded database file, made through the engine itself: a copy taken while the
// program or another process writes is a consistent snapshot, never a torn file.
namespace backup {

// Writes a snapshot of the database to target (which must not exist) and checks it; on any failure
// nothing is left at target and the reason is set. Setting stop, when given, ends the copy early as
// a failure.
bool WriteCheckedCopy(const QString& database, const QString& target, QString* error,
                      const std::atomic<bool>* stop = nullptr);

// Test hook: runs on the fresh copy's file just before it is checked, on the thread writing the copy.
// Empty unless a test sets it.
inline std::function<void(const QString& file)> BeforeCopyCheck;

// What lies at a database file's place.
enum class ShopTables {
    Present,  // a database with the ten tables of the shop
    Missing,  // no file
    Empty,    // a database without any table
    Unusable  // no database, a damaged one, another program's, or one that cannot be read
};
// Looks at the file read-only, without the engine's full integrity check; reason says what is wrong.
ShopTables CheckShopTables(const QString& path, QString* reason);

// True when the file is a sound database of the shop: the engine's integrity check passes and the
// ten tables are there. Opened read-only; nothing is changed.
bool IsWholeShopDatabase(const QString& path, QString* error);

}  // namespace backup
