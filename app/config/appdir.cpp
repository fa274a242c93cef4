/*
 * Resolves the program's directories from whether Korvane.ini lies in ../share/korvane beside the
 * executable, which marks an installed program, and from the KORVANE_HOME and XDG_DATA_HOME
 * variables. TemplateDirectory makes that test once and keeps the result; the library, data and
 * manual paths branch on whether it is empty.
 */
#include "config/appdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString besideProgram(const QString& relativePath) {
    // applicationDirPath needs a QCoreApplication to exist; cleanPath folds the "..", so
    // /opt/x/bin/../share/korvane becomes /opt/x/share/korvane.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(relativePath));
}

}  // namespace

QString TemplateDirectory() {
    // The program does not move while it runs.
    static const QString templates = [] {
        const QString directory = besideProgram(QStringLiteral("../share/korvane"));
        return QFileInfo::exists(QDir(directory).filePath(QStringLiteral("Korvane.ini"))) ? directory
                                                                                          : QString();
    }();
    return templates;
}

QString ProgramLibraryDirectory() {
    // Installed or built, the libraries come with the INI files.
    return TemplateDirectory().isEmpty() ? QCoreApplication::applicationDirPath()
                                         : besideProgram(QStringLiteral("../lib/korvane"));
}

QString UserDataFolder() {
    // A relative XDG_DATA_HOME is invalid and ignored.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as empty, which is not absolute either, so both fall back to
    // ~/.local/share; XDG_DATA_HOME=data gives /home/u/.local/share/Korvane.
    const QString base =
        QDir::isAbsolutePath(dataHome) ? dataHome : QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("Korvane")));
}

QString ApplicationDirectory() {
    const QString home = qEnvironmentVariable("KORVANE_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    // An installed program never writes under its own prefix.
    if (!TemplateDirectory().isEmpty())
        return UserDataFolder();
    return QCoreApplication::applicationDirPath();
}

QString AppFilePath(const QString& fileName) {
    return QDir(ApplicationDirectory()).filePath(fileName);
}

QString ManualDirectory() {
    return TemplateDirectory().isEmpty() ? besideProgram(QStringLiteral("man"))
                                         : besideProgram(QStringLiteral("../share/man/man1"));
}
