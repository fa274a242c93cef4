#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// GBK bytes of a text written in UTF-8 source.
QByteArray Gbk(const QString& text);
QString FromGbk(const QByteArray& bytes);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// A temporary application directory: KORVANE_HOME points at it while the fixture lives.
class AppDirFixture {
public:
    AppDirFixture();
    ~AppDirFixture();
    AppDirFixture(const AppDirFixture&) = delete;
    AppDirFixture& operator=(const AppDirFixture&) = delete;

    QString path(const QString& fileName) const { return dir_.filePath(fileName); }
    // Writes the text GBK-encoded into a file of the directory.
    void writeGbk(const QString& fileName, const QString& text) const;

private:
    QTemporaryDir dir_;
    QByteArray previousHome_;
};
