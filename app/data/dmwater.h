#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "data/dataset.h"

namespace odbc {
class Environment;
class Connection;
class Statement;
}  // namespace odbc
class SqlDialect;
class ListConnection;
class DatabaseError;

// The program's single door to the database: one ODBC connection to the data source WaterDB,
// opened by the first statement and kept until exit. Every statement of every window runs through
// OpenQuery or ExecSql; a rejected statement throws DatabaseError with the database's text.
//
// A server connection that is lost is opened again, with a few tries over at most ReconnectSeconds:
// a read runs again, a write outside a transaction runs in a transaction of its own, and a transaction
// that was lost before its commit fails as DatabaseError::Connection::Lost, for the caller to run it
// again whole. A commit whose answer was lost asks the server what became of the transaction.
class TDMWater {
public:
    static constexpr const char* DataSourceName = "WaterDB";
    // The password of a data source that names none (set-ups from before every shop had its own).
    static constexpr const char* DefaultPassword = "kelpmoor";
    // A lost connection is tried again for so long; with a pulled link, whose statement fails after the
    // watch options' 8 seconds, the operator hears of it within 15.
    static constexpr int ReconnectSeconds = 6;
    // The longest one try takes: libpq's connect_timeout in the data source's watch options.
    static constexpr int ConnectAttemptSeconds = 2;

    // The program's own connection, or one that only reads lists and takes their rows from the engine
    // block by block.
    enum class Use { Program, Lists };

    explicit TDMWater(Use use = Use::Program);
    ~TDMWater();
    TDMWater(const TDMWater&) = delete;
    TDMWater& operator=(const TDMWater&) = delete;

    // Runs a SELECT; the data set then holds exactly its rows.
    void OpenQuery(DataSet& dataSet, const QString& sql);
    // Runs any statement; a data set, when given, receives the rows. Returns the rows an insert,
    // update or delete changed.
    qint64 ExecSql(const QString& sql, DataSet* dataSet = nullptr);
    // Runs a SELECT and hands its rows over block by block (see RowBlockSink): firstRows rows, then
    // laterRows at a time. A connection lost before the first block is opened again and the statement run
    // again; after it, the read fails as Connection::Lost and the next statement connects anew. False when
    // the sink stopped the read. Neither logged nor traced: this is the list connection's road.
    bool ReadInBlocks(const QString& sql, const RowBlockSink& sink, int firstRows, int laterRows);
    // Notes a statement read elsewhere for this module (a list read on the list connection), in the
    // trace and the statement logs, as if it had run here.
    void noteListStatement(const QString& sql);
    // The connection lists are read on, in a thread of its own; opened with the first list.
    ListConnection& listConnection();

    // The one figure a query reads (a sum, a count): its first cell, of the column's kind. A sum
    // over no rows is null in SQL; the figure is then 0.
    QVariant OpenFigure(const QString& sql);

    // Transactions on the one connection; there is no nesting. On the embedded engine a transaction
    // takes the write lock when it begins, waiting up to the connection's busy timeout for another
    // writer to let go; on the server it is serializable. A transaction in which a statement failed is
    // never committed: CommitTrans throws, and the caller rolls back.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return inTransaction_; }
    // True when the error says another connection's writes got in the way: the whole transaction may
    // be run again.
    bool IsWriteConflict(const DatabaseError& error) const;
    // True when the error says the database is full: no statement that writes can succeed.
    bool IsOutOfRoom(const DatabaseError& error) const;

    // Account operations; they write no trace. 0 ok, 1 no such user, 2 wrong password.
    int CheckLogon(const QString& userName, const QString& password);
    int ChangePassword(const QString& userName, const QString& oldPassword, const QString& newPassword);
    int ResetPassword(const QString& userName, const QString& newPassword);
    const DataSet& ADODSetComm() const { return accountRows_; }

    bool isConnected() const;
    // Opens the connection now; DatabaseError with the driver's reason when it cannot.
    void Connect();
    // The server and database the data source names, as the operator would recognise them; empty
    // for a local file.
    static QString ServerName();
    // Told what the connection is doing while a statement waits for it ("reconnecting", back, gone),
    // so that the status bar can say so; an empty text when all is well again.
    void setConnectionNotice(std::function<void(const QString&)> notice) { notice_ = std::move(notice); }
    // Who this connection is on the server; empty on an engine that cannot tell.
    const QString& sessionIdentity() const { return sessionIdentity_; }

    // The file of an embedded database, for its daily copy; empty for a server engine. Connects
    // when needed.
    QString EmbeddedDatabaseFile();

    // Statements as written, for tests that check exact statements, and as the engine received them
    // (translated; a key read back with its insert is not sent at all). Off unless switched on.
    void setStatementLogging(bool on) { logging_ = on; }
    const QStringList& statementLog() const { return statementLog_; }
    const QStringList& engineStatementLog() const { return engineLog_; }
    void clearStatementLog() {
        statementLog_.clear();
        engineLog_.clear();
    }

private:
    void connectIfNeeded();
    void openConnection();
    void reconnect();
    void dropConnection();
    // Ends the read transaction a list connection keeps while it reads one list, on an engine whose
    // cursors stream only inside one.
    void endListTransaction();
    void notify(const QString& text) const;
    QString firstCell(const QString& statement);
    bool guardsLostCommits() const;
    qint64 executeOnce(const QString& sql, DataSet* dataSet);
    qint64 executeAlone(const QString& sql, DataSet* dataSet);
    void beginTransaction(bool serializable);
    void commit();
    void settleLostCommit(const DatabaseError& cause);
    void writeTrace(const QString& sql) const;
    qint64 execute(const QString& sql, DataSet* dataSet);
    QString engineStatement(const QString& sql, const QString& readBackKey, const QString& target) const;
    void endTransaction(bool commit);
    int findAccount(const QString& userName);

    std::unique_ptr<ListConnection> listConnection_;
    std::unique_ptr<odbc::Environment> env_;
    std::unique_ptr<odbc::Connection> connection_;
    // The one command every statement runs through.
    std::unique_ptr<odbc::Statement> command_;
    std::unique_ptr<SqlDialect> dialect_;
    Use use_;
    bool everConnected_ = false;
    QString sessionIdentity_;
    // The session given up as lost, ended on the server once a new connection stands.
    QString lostSession_;
    // The open transaction's id on the server, to ask after a commit whose answer was lost.
    QString transactionId_;
    std::function<void(const QString&)> notice_;
    DataSet accountRows_;
    bool inTransaction_ = false;
    // A statement of the open transaction failed. Some drivers would still answer a commit with
    // success, having committed nothing or only the statements around the failed one.
    bool transactionFailed_ = false;
    // The table the previous statement inserted into; empty after any other statement.
    QString insertedTable_;
    // The auto number that insert returned, when the engine returns it with the insert; null when not.
    QVariant insertedKey_;
    bool logging_ = false;
    QStringList statementLog_;
    QStringList engineLog_;
};

// The data module of the running program.
TDMWater& DataModule();
void SetDataModule(TDMWater* dataModule);
