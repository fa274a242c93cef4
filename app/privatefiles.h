#pragma once

#include <QString>
#include <QStringList>

// The shop's data folder holds the customers, the accounts with their passwords and the database:
// nobody but its own user may read any of it.
namespace privatefiles {

// From here on, every file and folder this process creates is its user's alone (umask 077), also
// those the database engine and its driver create: the journal, the WAL, the copies.
void RestrictNewFilesToOwner();

// Sets the mode of a file this program has just made to 0600, of a folder to 0700.
bool MakeOwnerOnly(const QString& path);

struct Tightening {
    int changed = 0;       // files and folders that others could read or enter before
    QStringList failures;  // paths whose mode could not be changed, each with the reason
};

// Takes every right of group and others from the folder and everything under it. Symbolic links
// are neither followed nor changed.
Tightening TightenFolder(const QString& folder);

}  // namespace privatefiles
