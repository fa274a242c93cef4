#include "config/appdir.h"

#include <QCoreApplication>
#include <QDir>

QString ApplicationDirectory() {
    const QString home = qEnvironmentVariable("KORVANE_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString AppFilePath(const QString& fileName) {
    return QDir(ApplicationDirectory()).filePath(fileName);
}
