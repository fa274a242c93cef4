#pragma once

#include <QString>
#include <memory>

// Statements are written in the desktop-database dialect (#...# date literals, date subtraction in
// days, -1 for true). A dialect rewrites a statement for the engine just before it runs; nothing
// else in the statement changes.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    virtual QString translate(const QString& sql) const = 0;

    // The dialect for the engine named by the driver (SQL_DBMS_NAME).
    static std::unique_ptr<SqlDialect> forEngine(const QString& dbmsName);
};

// SQLite: #d# becomes 'yyyy-MM-dd', and "#d# - column" becomes a difference of julian days.
class SqliteDialect : public SqlDialect {
public:
    QString translate(const QString& sql) const override;
};

// An engine that speaks the desktop dialect itself.
class NativeDialect : public SqlDialect {
public:
    QString translate(const QString& sql) const override { return sql; }
};
