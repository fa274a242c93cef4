#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class DatabaseError;

// Statements are written in the desktop-database dialect (#...# date literals, date subtraction in
// days, -1 for true, like on any column). A dialect rewrites a statement for the engine just before
// it runs; nothing else in the statement changes.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    virtual QString translate(const QString& sql) const = 0;

    // Statements run once on every new connection.
    virtual QStringList sessionStatements() const { return {}; }
    // The statement that begins a write transaction; empty when the driver's own begin is right.
    virtual QString beginWriteStatement() const { return {}; }
    // The first statement of a transaction begun by the driver; empty when none is needed.
    virtual QString transactionStatement() const { return {}; }
    // True when the error says that another connection's writes got in the way, so that the whole
    // transaction may succeed when run again.
    virtual bool isWriteConflict(const DatabaseError& error) const {
        Q_UNUSED(error);
        return false;
    }
    // True when the error says the database has no room left: every further write fails the same way.
    virtual bool isOutOfRoom(const DatabaseError& error) const {
        Q_UNUSED(error);
        return false;
    }
    // The query that reads the auto number this connection has just inserted, with the result
    // column named as "Select Max(<keyColumn>) ..." names it; empty when the engine has none.
    virtual QString insertedKeyQuery(const QString& keyColumn) const {
        Q_UNUSED(keyColumn);
        return {};
    }
    // The insert (as translated) extended to return the auto number it assigns, so that its read-back
    // needs no statement of its own; empty when the engine cannot, or not for this statement.
    virtual QString insertReturningKey(const QString& insert, const QString& keyColumn) const {
        Q_UNUSED(insert);
        Q_UNUSED(keyColumn);
        return {};
    }

    // True when the error says the connection to the server is gone: the data module then opens a new one.
    virtual bool isConnectionLost(const DatabaseError& error) const {
        Q_UNUSED(error);
        return false;
    }
    // True when a result streams from a cursor only inside a transaction: a list connection then reads
    // each list in one of its own.
    virtual bool streamsInTransactionOnly() const { return false; }
    // Reads who this connection is on the server, as one text cell; empty when the engine cannot tell.
    virtual QString sessionIdentityQuery() const { return {}; }
    // Ends the server session of that identity if it still runs, so that a connection given up as lost
    // can neither hold locks nor commit anything behind the new one.
    virtual QString endSessionStatement(const QString& identity) const {
        Q_UNUSED(identity);
        return {};
    }
    // Reads the id of the open transaction, as one text cell; empty when the engine cannot tell.
    virtual QString transactionIdQuery() const { return {}; }
    // Reads what became of that transaction: "committed", "aborted", "in progress", or null when the
    // server no longer knows.
    virtual QString transactionStatusQuery(const QString& id) const {
        Q_UNUSED(id);
        return {};
    }

    // True for an engine that keeps the whole database in one local file, which the program then
    // copies itself each day; a server engine has backup tools of its own.
    virtual bool embedded() const { return false; }

    // The dialect for the engine named by the driver (SQL_DBMS_NAME).
    static std::unique_ptr<SqlDialect> forEngine(const QString& dbmsName);
};

// SQLite: #d# becomes 'yyyy-MM-dd HH:mm:ss' (a bare date at midnight), the one form every date is
// stored in; "#d# - column" becomes a difference of julian days; like against a date becomes that
// day's range and like against a number becomes =; two minus signs never meet to start a comment.
class SqliteDialect : public SqlDialect {
public:
    QString translate(const QString& sql) const override;
    // Every committed posting must survive a crash or power loss.
    QStringList sessionStatements() const override { return {QStringLiteral("PRAGMA synchronous = FULL")}; }
    // Takes the write lock at once, so that a posting never reads a snapshot another writer outdates.
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString insertedKeyQuery(const QString& keyColumn) const override;
    bool isOutOfRoom(const DatabaseError& error) const override;
    bool embedded() const override { return true; }
};

// PostgreSQL through psqlODBC: #d# becomes TIMESTAMP 'yyyy-MM-dd HH:mm:ss'; "#d# - column" becomes the
// interval in days with its fraction; like against a date, a number or -1/0 becomes a comparison, and a
// pattern against a date or number column matches the value's stored text; aliases keep their letter
// case; "--" never starts a comment. Write transactions are serializable, so that two counters cannot
// both pass a look-up and insert, nor both rewrite a row from the same old values.
class PostgresDialect : public SqlDialect {
public:
    QString translate(const QString& sql) const override;
    QString transactionStatement() const override {
        return QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE");
    }
    QString insertedKeyQuery(const QString& keyColumn) const override;
    // Each statement is a round trip to the server: the key comes back with the insert.
    QString insertReturningKey(const QString& insert, const QString& keyColumn) const override;
    // A serialization failure (40001) or a deadlock (40P01).
    bool isWriteConflict(const DatabaseError& error) const override;
    bool isOutOfRoom(const DatabaseError& error) const override;
    // Class 08, an administrator's or a crash's end of the session (57P01-57P03), or the driver's own
    // note that it lost the connection.
    bool isConnectionLost(const DatabaseError& error) const override;
    // The driver's cursor of an autocommitted statement is held past its commit, so computed whole there.
    bool streamsInTransactionOnly() const override { return true; }
    QString sessionIdentityQuery() const override;
    QString endSessionStatement(const QString& identity) const override;
    QString transactionIdQuery() const override { return QStringLiteral("SELECT txid_current()::text"); }
    QString transactionStatusQuery(const QString& id) const override;
};

// An engine that speaks the desktop dialect itself; only "--" is kept from starting a comment.
class NativeDialect : public SqlDialect {
public:
    QString translate(const QString& sql) const override;
};
