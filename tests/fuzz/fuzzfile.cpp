/*
 * Backs each fuzz input with an anonymous in-memory file whose /proc/self/fd path lets readers
 * that open by name read it, rewritten in place per run.
 */
#include "fuzzfile.h"

#include <sys/mman.h>
#include <unistd.h>
#include <cstdlib>

FuzzFile::FuzzFile() : fd_(memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (fd_ < 0)
        std::abort();
    path_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

FuzzFile::~FuzzFile() {
    close(fd_);
}

void FuzzFile::write(const QByteArray& bytes) {
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
        std::abort();
}
