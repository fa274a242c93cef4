#pragma once

#include <QString>

namespace odbc {

// True when the user's or the system's odbc.ini defines a data source of this name, looked up in
// the files the driver manager reads: $ODBCINI or ~/.odbc.ini, and $ODBCSYSINI/odbc.ini or
// /etc/odbc.ini.
bool DataSourceDefined(const QString& name);

// The one of those files that defines it, the user's first; empty when neither does.
QString DataSourceFile(const QString& name);

// A setting of that data source as the driver manager finds it; empty when it names none.
QString DataSourceValue(const QString& name, const QString& key);

// A setting of the data source in one odbc.ini file; empty when the file names none.
QString DataSourceValueIn(const QString& file, const QString& name, const QString& key);

}  // namespace odbc
