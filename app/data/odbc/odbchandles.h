#pragma once

#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <QString>

// Thin RAII owners of the driver manager's handles. Every failing call throws DatabaseError with
// the diagnostic text the driver gave.
namespace odbc {

class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }

private:
    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Throws DatabaseError carrying the handle's diagnostics when ret is not a success code.
void check(SQLRETURN ret, const Handle& handle, const char* what);
// The driver's diagnostic texts, one a line; firstState, when given, receives the first one's SQLSTATE.
QString diagnostics(const Handle& handle, QString* firstState = nullptr);

class Environment {
public:
    Environment();
    const Handle& handle() const { return env_; }

private:
    Handle env_;
};

class Connection {
public:
    explicit Connection(const Environment& env);
    ~Connection();
    // How long connect() may wait for the server, in seconds; drivers without the setting ignore it.
    void setLoginTimeout(int seconds);
    // Connects to a data source; attributes ("Key=value;…") add to or override the data source's own for
    // this connection, and a driver ignores the keys it does not know.
    void connect(const QString& dsn, const QString& user, const QString& password,
                 const QString& attributes = {});
    bool isOpen() const { return open_; }
    void setAutoCommit(bool on);
    void endTransaction(bool commit);
    const Handle& handle() const { return dbc_; }

private:
    Handle dbc_;
    bool open_ = false;
};

}  // namespace odbc
