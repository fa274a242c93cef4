#pragma once

#include <QString>

namespace odbc {

// True when the user's or the system's odbc.ini defines a data source of this name, looked up in
// the files the driver manager reads: $ODBCINI or ~/.odbc.ini, and $ODBCSYSINI/odbc.ini or
// /etc/odbc.ini.
bool DataSourceDefined(const QString& name);

}  // namespace odbc
