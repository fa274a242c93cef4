#pragma once

#include <sys/fsuid.h>
#include <QFile>
#include <QFileInfo>

#include "config/korvanesettings.h"

// Makes Korvane.ini and its folder unwritable while it lives, also when the tests run as root: root
// passes every permission check, so this thread's file-system identity becomes nobody's meanwhile.
class UnwritableKorvaneIni {
public:
    UnwritableKorvaneIni() : path_(KorvaneIniFile().path()), dir_(QFileInfo(path_).absolutePath()) {
        fileMode_ = QFile::permissions(path_);
        dirMode_ = QFile::permissions(dir_);
        const auto readable = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(path_, readable);
        QFile::setPermissions(
            dir_, readable | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
        previousFsuid_ = setfsuid(Nobody);
    }
    ~UnwritableKorvaneIni() {
        setfsuid(previousFsuid_);
        QFile::setPermissions(dir_, dirMode_);
        QFile::setPermissions(path_, fileMode_);
    }
    UnwritableKorvaneIni(const UnwritableKorvaneIni&) = delete;
    UnwritableKorvaneIni& operator=(const UnwritableKorvaneIni&) = delete;

    // The file can still be read, but neither changed nor replaced.
    bool holds() const {
        QFile file(path_);
        QFile beside(dir_ + QStringLiteral("/probe.tmp"));
        return QFile(path_).open(QIODevice::ReadOnly) && !file.open(QIODevice::ReadWrite) &&
               !beside.open(QIODevice::WriteOnly);
    }

private:
    static constexpr uid_t Nobody = 65534;
    QString path_;
    QString dir_;
    QFileDevice::Permissions fileMode_;
    QFileDevice::Permissions dirMode_;
    int previousFsuid_ = 0;
};
