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
            inSection = line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
            if (inSection && !lines)
                lines = QStringList();
        } else if (inSection) {
            lines->append(line);
        }
    }
    return lines;
}

// The driver manager reads the user's file before the system's.
std::optional<QStringList> dataSourceLines(const QString& name) {
    const QString userFile = qEnvironmentVariableIsSet("ODBCINI")
                                 ? qEnvironmentVariable("ODBCINI")
                                 : QDir::home().filePath(QStringLiteral(".odbc.ini"));
    const QString systemDir =
        qEnvironmentVariableIsSet("ODBCSYSINI") ? qEnvironmentVariable("ODBCSYSINI") : QStringLiteral("/etc");
    if (auto lines = sectionLines(userFile, name))
        return lines;
    return sectionLines(QDir(systemDir).filePath(QStringLiteral("odbc.ini")), name);
}

}  // namespace

bool DataSourceDefined(const QString& name) {
    return dataSourceLines(name).has_value();
}

QString DataSourceValue(const QString& name, const QString& key) {
    const auto lines = dataSourceLines(name);
    if (!lines)
        return {};
    for (const QString& line : *lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

}  // namespace odbc
