#pragma once

#include <QString>

namespace odbc {

// True when the user's or the system's odbc.ini defines a data source of this name, looked up in
// the files the driver manager reads: $ODBCINI or ~/.odbc.ini, and $ODBCSYSINI/odbc.ini or
// /etc/odbc.ini.
bool DataSourceDefined(const QString& name);

// A setting of that data source as the driver manager finds it; empty when it names none.
QString DataSourceValue(const QString& name, const QString& key);

}  // namespace odbc
