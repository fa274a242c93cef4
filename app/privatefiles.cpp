/*
 * Limits the data folder to its owner with POSIX calls: a umask for what is created later, and
 * chmod for what already exists. Every check uses lstat, so a symbolic link is skipped and its
 * target left unchanged. TightenFolder walks the folder and everything below it, hidden entries
 * included. It counts the entries that lost group or other bits and records each failed chmod with
 * its errno text. An entry that already has no such bits gets no chmod and is not counted.
 */
#include "privatefiles.h"

#include <sys/stat.h>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace privatefiles {

namespace {

constexpr mode_t OthersRights = S_IRWXG | S_IRWXO;

// Strips the rights of group and others from one entry, not following a link; true when it changed.
bool tighten(const QString& path, Tightening* result) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode) || (info.st_mode & OthersRights) == 0)
        return false;
    // The & 07777 keeps the permission, setuid, setgid and sticky bits and drops st_mode's
    // file-type bits; 0755 becomes 0700.
    if (::chmod(name.constData(), info.st_mode & ~OthersRights & 07777) != 0) {
        result->failures << path + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

void RestrictNewFilesToOwner() {
    ::umask(S_IRWXG | S_IRWXO);
}

bool MakeOwnerOnly(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return false;
    return ::chmod(name.constData(), S_ISDIR(info.st_mode) ? S_IRWXU : S_IRUSR | S_IWUSR) == 0;
}

Tightening TightenFolder(const QString& folder) {
    Tightening result;
    if (tighten(folder, &result))
        ++result.changed;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        if (tighten(entries.next(), &result))
            ++result.changed;
    return result;
}

}  // namespace privatefiles
