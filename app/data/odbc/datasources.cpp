/*
 * Finds a named data source in the odbc.ini files the driver manager reads and reads its key=value
 * settings, matching section headers and keys without regard to letter case. Lookups go through
 * the file list in order and stop at the first file that holds the section. A setting missing
 * there is not looked for in the system file.
 */
#include "data/odbc/datasources.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace odbc {

namespace {

// The entries of the section, each "key=value" line as it stands; nothing when the file lacks it.
std::optional<QStringList> sectionLines(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    std::optional<QStringList> lines;
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Each header switches the state on or off. A section that appears twice in one file
            // has both parts gathered into one list, and a section that is present but empty still
            // gives an empty list rather than nothing.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
            if (inSection && !lines)
                lines = QStringList();
        } else if (inSection) {
            // Lines are kept trimmed but otherwise as they stand, blank and comment lines
            // included; valueOf passes over any line without an equals sign before a key.
            lines->append(line);
        }
    }
    return lines;
}

// The files the driver manager reads, the user's before the system's.
QStringList dataSourceFiles() {
    const QString userFile = qEnvironmentVariableIsSet("ODBCINI")
                                 ? qEnvironmentVariable("ODBCINI")
                                 : QDir::home().filePath(QStringLiteral(".odbc.ini"));
    const QString systemDir =
        qEnvironmentVariableIsSet("ODBCSYSINI") ? qEnvironmentVariable("ODBCSYSINI") : QStringLiteral("/etc");
    return {userFile, QDir(systemDir).filePath(QStringLiteral("odbc.ini"))};
}

std::optional<QStringList> dataSourceLines(const QString& name) {
    for (const QString& file : dataSourceFiles())
        if (auto lines = sectionLines(file, name))
            return lines;
    return std::nullopt;
}

QString valueOf(const std::optional<QStringList>& lines, const QString& key) {
    if (!lines)
        return {};
    for (const QString& line : *lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips a line that opens with '='; the first line whose key matches wins.
        if (equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

}  // namespace

bool DataSourceDefined(const QString& name) {
    return dataSourceLines(name).has_value();
}

QString DataSourceFile(const QString& name) {
    for (const QString& file : dataSourceFiles())
        if (sectionLines(file, name))
            return file;
    return {};
}

QString DataSourceValue(const QString& name, const QString& key) {
    return valueOf(dataSourceLines(name), key);
}

QString DataSourceValueIn(const QString& file, const QString& name, const QString& key) {
    return valueOf(sectionLines(file, name), key);
}

}  // namespace odbc
