/*
 * Owns ODBC handles: a Handle allocates in its constructor and frees in its destructor, and
 * Environment and Connection each hold one, the connection's allocated under the environment's.
 * check() lets success, success-with-info and no-data through and turns any other return into a
 * DatabaseError carrying the handle's diagnostic texts and its first SQLSTATE.
 */
#include "data/odbc/odbchandles.h"

#include "data/databaseerror.h"

namespace odbc {

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    const SQLRETURN ret = SQLAllocHandle(type, parent, &handle_);
    if (!SQL_SUCCEEDED(ret))
        throw DatabaseError(QStringLiteral("无法分配 ODBC 句柄"));
}

Handle::~Handle() {
    if (handle_ != SQL_NULL_HANDLE)
        SQLFreeHandle(type_, handle_);
}

QString diagnostics(const Handle& handle, QString* firstState) {
    QString text;
    SQLCHAR state[6];
    SQLCHAR message[2048];
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    // Records are numbered from 1, and the loop ends at the first call that does not succeed,
    // which is SQL_NO_DATA past the last record; a message longer than the buffer comes back cut
    // by the driver.
    for (SQLSMALLINT record = 1;; ++record) {
        const SQLRETURN ret = SQLGetDiagRec(handle.type(), handle.get(), record, state, &nativeError, message,
                                            sizeof message, &length);
        if (!SQL_SUCCEEDED(ret))
            break;
        if (record == 1 && firstState)
            *firstState = QString::fromLatin1(reinterpret_cast<const char*>(state), 5);
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromUtf8(reinterpret_cast<const char*>(message));
    }
    return text;
}

void check(SQLRETURN ret, const Handle& handle, const char* what) {
    if (SQL_SUCCEEDED(ret) || ret == SQL_NO_DATA)
        return;
    QString state;
    QString text = diagnostics(handle, &state);
    // When the driver left no record, the message names the call instead, e.g. "ODBC SQLEndTran
    // failed", and the SQLSTATE stays empty.
    if (text.isEmpty())
        text = QStringLiteral("ODBC %1 failed").arg(QLatin1String(what));
    throw DatabaseError(text, state);
}

Environment::Environment() : env_(SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
    // The ODBC 3 behaviour must be set on the environment before any connection handle is
    // allocated under it.
    check(SQLSetEnvAttr(env_.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
          env_, "SQLSetEnvAttr");
}

Connection::Connection(const Environment& env) : dbc_(SQL_HANDLE_DBC, env.handle().get()) {}

Connection::~Connection() {
    // Only a handle that connected is rolled back and disconnected, so work not committed under
    // manual commit is discarded; the results of both calls are not checked.
    if (open_) {
        SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
        SQLDisconnect(dbc_.get());
    }
}

namespace {

// A value in a connection string, braced so that a ; or a } in it is taken as written.
QString bracedValue(const QString& value) {
    // Closing braces are doubled: a}b becomes {a}}b}.
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QLatin1String("}}")) +
           QLatin1Char('}');
}

}  // namespace

void Connection::connect(const QString& dsn, const QString& user, const QString& password,
                         const QString& attributes) {
    // Without attributes the plain SQLConnect is used. Otherwise a connection string is built with
    // DSN unbraced, UID left out when empty and PWD always present, and the attributes appended
    // last.
    if (attributes.isEmpty()) {
        QByteArray d = dsn.toUtf8(), u = user.toUtf8(), p = password.toUtf8();
        check(SQLConnect(dbc_.get(), reinterpret_cast<SQLCHAR*>(d.data()), SQL_NTS,
                         reinterpret_cast<SQLCHAR*>(u.data()), SQL_NTS, reinterpret_cast<SQLCHAR*>(p.data()),
                         SQL_NTS),
              dbc_, "SQLConnect");
        open_ = true;
        return;
    }
    QString text = QStringLiteral("DSN=") + dsn + QLatin1Char(';');
    if (!user.isEmpty())
        text += QStringLiteral("UID=") + bracedValue(user) + QLatin1Char(';');
    text += QStringLiteral("PWD=") + bracedValue(password) + QLatin1Char(';') + attributes;
    QByteArray in = text.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    check(SQLDriverConnect(dbc_.get(), nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out,
                           sizeof out, &outLength, SQL_DRIVER_NOPROMPT),
          dbc_, "SQLDriverConnect");
    open_ = true;
}

void Connection::setLoginTimeout(int seconds) {
    // The result is not checked, so a driver that rejects the attribute leaves connect() to its
    // own timeout.
    SQLSetConnectAttr(dbc_.get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(seconds)), 0);
}

void Connection::setAutoCommit(bool on) {
    check(SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
          dbc_, "SQLSetConnectAttr");
}

void Connection::endTransaction(bool commit) {
    check(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), commit ? SQL_COMMIT : SQL_ROLLBACK), dbc_, "SQLEndTran");
}

}  // namespace odbc
