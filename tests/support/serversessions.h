#pragma once

#include <QString>

// What a drill does to the test's server from outside the program: ends a session as an administrator
// or a restarting server would, and shuts the database to new connections as a server that is away.
namespace serversessions {

// Ends the server session of that identity (TDMWater::sessionIdentity) and waits until it is gone.
void End(const QString& identity);

// Ends every session on the test's database but the one of that identity, and waits until they are gone:
// the sessions the program opened beside its own, such as the one its lists are read on.
void EndAllBut(const QString& identity);

// Lets the test's database take new connections, or refuses them all as a server that is down would.
void AllowConnections(bool allow);

// The server session that the data module of the current test holds ends before its next statement.
void EndCurrentSession();

}  // namespace serversessions
