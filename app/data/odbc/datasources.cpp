#include "data/odbc/datasources.h"

#include <QDir>
#include <QFile>

namespace odbc {

namespace {

bool fileDefines(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) &&
            line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool DataSourceDefined(const QString& name) {
    const QString userFile = qEnvironmentVariableIsSet("ODBCINI")
                                 ? qEnvironmentVariable("ODBCINI")
                                 : QDir::home().filePath(QStringLiteral(".odbc.ini"));
    const QString systemDir =
        qEnvironmentVariableIsSet("ODBCSYSINI") ? qEnvironmentVariable("ODBCSYSINI") : QStringLiteral("/etc");
    return fileDefines(userFile, name) ||
           fileDefines(QDir(systemDir).filePath(QStringLiteral("odbc.ini")), name);
}

}  // namespace odbc
