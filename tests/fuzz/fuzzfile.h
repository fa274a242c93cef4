#pragma once

#include <QByteArray>
#include <QString>

// The readers open files by name; a fuzz input is handed to them as an in-memory file, so that no run
// touches the disk.
class FuzzFile {
public:
    FuzzFile();
    ~FuzzFile();
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    // Replaces the file's content; its name stays the same.
    void write(const QByteArray& bytes);
    const QString& path() const { return path_; }

private:
    int fd_ = -1;
    QString path_;
};
