#pragma once

#include <QString>

// The embedded database at start-up. The SQLite driver creates an empty file where the database it is
// told to open is missing, and the program would then run on that in place of the shop's data; so the
// file is looked at before the first connection.

// The database file the application directory's odbc.ini names as WaterDB through the SQLite driver,
// when that is the data source the program will use (no user or system data source of that name
// elsewhere); empty for any other data source.
QString AppEmbeddedDatabase();

// When that file is missing, empty or no database of the shop, tells the operator and lets him restore
// the newest daily copy, start a new empty database (the unusable file is kept aside) or quit. True
// when the program may go on; false when he chose to quit.
bool EnsureShopDatabase();
