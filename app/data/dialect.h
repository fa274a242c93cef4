#pragma once

#include <QString>
#include <memory>

// Statements are written in the desktop-database dialect (#...# date literals, date subtraction in
// days, -1 for true, like on any column). A dialect rewrites a statement for the engine just before
// it runs; nothing else in the statement changes.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    virtual QString translate(const QString& sql) const = 0;

    // The statement that begins a write transaction; empty when the driver's own begin is right.
    virtual QString beginWriteStatement() const { return {}; }
    // The query that reads the auto number this connection has just inserted, with the result
    // column named as "Select Max(<keyColumn>) ..." names it; empty when the engine has none.
    virtual QString insertedKeyQuery(const QString& keyColumn) const {
        Q_UNUSED(keyColumn);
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
    // Takes the write lock at once, so that a posting never reads a snapshot another writer outdates.
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString insertedKeyQuery(const QString& keyColumn) const override;
    bool embedded() const override { return true; }
};

// An engine that speaks the desktop dialect itself; only "--" is kept from starting a comment.
class NativeDialect : public SqlDialect {
public:
    QString translate(const QString& sql) const override;
};
