#pragma once

#include <QString>
#include <QStringList>

// Creating the shop's tables on a PostgreSQL server, and the ODBC files that name it as WaterDB. The server
// is named by a libpq connection string ("host=... dbname=... user=...").
namespace databasesetup {

// Runs the statements on the server, in one transaction when inOneTransaction (CREATE DATABASE runs in
// none). False with the server's message and the failed statement otherwise.
bool RunOnServer(const QString& connectionString, const QStringList& statements, QString* error,
                 bool inOneTransaction = true);

// The shop's tables that the server's database already holds, as it names them.
QStringList ExistingShopTables(const QString& connectionString, QString* error);

// Creates the ten tables, their indexes and the default accounts on an empty database, in one
// transaction. Refuses a database that holds any of the tables, naming them.
bool CreateServerDatabase(const QString& connectionString, QString* error);

// libpq settings every data source passes through the driver: a server that stops answering (a pulled
// link, a switched-off machine) is found within seconds instead of TCP's quarter of an hour.
inline constexpr const char* ServerWatchOptions =
    "tcp_user_timeout=8000 keepalives_idle=5 keepalives_interval=2 keepalives_count=3 connect_timeout=2";

// The connection string unchanged when it names a password; otherwise with a new strong password that
// has been set on the connecting role, which `generated` then holds. Empty with the reason on failure.
QString WithShopPassword(const QString& connectionString, QString* generated, QString* error);

// Writes odbcinst.ini and odbc.ini into a directory so that the data source WaterDB reaches the server
// through the PostgreSQL ODBC driver, with the watch options; odbc.ini is the owner's alone when it
// holds a password.
bool WriteServerOdbcFiles(const QString& directory, const QString& connectionString, QString* error);

}  // namespace databasesetup
