/*
 * Helpers for tests that need application files in GBK: encoding and decoding text, and reading or
 * writing whole files, each aborting the test run through qFatal instead of returning an error.
 * AppDirFixture makes a temporary directory and points KORVANE_HOME at it while it lives, putting
 * back the earlier value on destruction.
 */
#include "inifixture.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

QByteArray Gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString FromGbk(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

AppDirFixture::AppDirFixture() : previousHome_(qgetenv("KORVANE_HOME")) {
    if (!dir_.isValid())
        qFatal("no temporary directory");
    qputenv("KORVANE_HOME", dir_.path().toLocal8Bit());
}

// An earlier value that was empty is treated as unset, so the variable is removed rather than
// restored empty.
AppDirFixture::~AppDirFixture() {
    if (previousHome_.isEmpty())
        qunsetenv("KORVANE_HOME");
    else
        qputenv("KORVANE_HOME", previousHome_);
}

void AppDirFixture::writeGbk(const QString& fileName, const QString& text) const {
    WriteBytes(path(fileName), Gbk(text));
}
