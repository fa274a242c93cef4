#pragma once

#include <QString>
#include <QStringList>

// Creating the embedded database and the ODBC files that name it.
namespace databasesetup {

struct Account {
    const char* userName;
    const char* description;
    const char* password;
};
// The operator accounts of a new database; both have every right.
const Account* DefaultAccounts(int* count);
constexpr const char* FullRights = "111111;111;1111;11111111;11;";

// The statements that add the default accounts to a new database.
QStringList AccountInserts();

// Creates the SQLite database file with its tables and the default accounts, in WAL mode. Never
// touches an existing file: returns false with a message instead.
bool CreateDatabase(const QString& databasePath, QString* error);

// How long a statement waits for another counter's write transaction before it gives up.
constexpr int ShopBusyTimeoutMs = 5000;

// Writes odbcinst.ini and odbc.ini into a directory so that the data source WaterDB names the
// database file through the SQLite 3 ODBC driver.
bool WriteOdbcFiles(const QString& directory, const QString& databasePath, QString* error,
                    int busyTimeoutMs = ShopBusyTimeoutMs);

}  // namespace databasesetup
