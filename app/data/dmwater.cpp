#include "data/dmwater.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QThread>
#include <algorithm>

#include "appstate.h"
#include "clock.h"
#include "config/appdir.h"
#include "data/columnfit.h"
#include "data/databaseerror.h"
#include "data/dialect.h"
#include "data/embeddedengine.h"
#include "data/keyreadback.h"
#include "data/listconnection.h"
#include "data/odbc/datasources.h"
#include "data/odbc/odbchandles.h"
#include "data/odbc/statement.h"
#include "data/sqltext.h"
#include "data/statementfault.h"

namespace {

TDMWater* currentDataModule = nullptr;

// "ROLLBACK TO [SAVEPOINT] name" undoes a failed statement and lets its transaction go on.
bool IsRollbackToSavepoint(const QString& sql) {
    static const QRegularExpression rollbackTo(
        QStringLiteral(R"(^\s*rollback\s+(?:transaction\s+|work\s+)?to\s)"),
        QRegularExpression::CaseInsensitiveOption);
    return rollbackTo.match(sql).hasMatch();
}

// A statement that only reads may run again without storing anything twice.
bool IsReadStatement(const QString& sql) {
    static const QRegularExpression read(QStringLiteral(R"(^[\s(]*(?:select|pragma|values)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch();
}

}  // namespace

TDMWater& DataModule() {
    Q_ASSERT(currentDataModule);
    return *currentDataModule;
}

void SetDataModule(TDMWater* dataModule) {
    currentDataModule = dataModule;
}

TDMWater::TDMWater(Use use) : use_(use) {}

TDMWater::~TDMWater() {
    if (currentDataModule == this)
        currentDataModule = nullptr;
    // Its thread ends first, while this module's connection still stands beside it.
    listConnection_.reset();
}

ListConnection& TDMWater::listConnection() {
    if (!listConnection_)
        listConnection_ = std::make_unique<ListConnection>();
    return *listConnection_;
}

bool TDMWater::isConnected() const {
    return connection_ && connection_->isOpen();
}

QString TDMWater::ServerName() {
    const QString name = QLatin1String(DataSourceName);
    const QString server = odbc::DataSourceValue(name, QStringLiteral("Servername"));
    if (server.isEmpty())
        return {};
    const QString database = odbc::DataSourceValue(name, QStringLiteral("Database"));
    return database.isEmpty() ? server : server + QLatin1Char('/') + database;
}

void TDMWater::Connect() {
    connectIfNeeded();
}

void TDMWater::notify(const QString& text) const {
    if (notice_)
        notice_(text);
}

bool TDMWater::guardsLostCommits() const {
    return !dialect_->transactionIdQuery().isEmpty();
}

void TDMWater::connectIfNeeded() {
    if (isConnected())
        return;
    if (everConnected_)
        reconnect();
    else
        openConnection();
}

void TDMWater::openConnection() {
    // Without a user or system data source of that name, the application directory's odbc.ini
    // (written by korvane-initdb) defines it. The driver manager reads where its files are only
    // once, so this is settled before its first call.
    const QString name = QLatin1String(DataSourceName);
    if (!odbc::DataSourceDefined(name))
        qputenv("ODBCSYSINI", QFile::encodeName(ApplicationDirectory()));
    PrepareEmbeddedEngine();
    if (!env_)
        env_ = std::make_unique<odbc::Environment>();
    // A password passed here overrides the data source's own.
    QString password = odbc::DataSourceValue(name, QStringLiteral("Password"));
    if (password.isEmpty())
        password = QLatin1String(DefaultPassword);
    auto connection = std::make_unique<odbc::Connection>(*env_);
    if (everConnected_)
        connection->setLoginTimeout(ConnectAttemptSeconds);
    // A list connection asks the server's driver for its rows a block at a time through a cursor, instead
    // of the whole result before the first row; the embedded engine's driver steps through a result anyway.
    // Its blocks match the statement's own, so that the first screen waits for one block only.
    const QString streaming =
        use_ == Use::Lists ? QStringLiteral("UseDeclareFetch=1;Fetch=%1;").arg(odbc::Statement::FetchRows)
                           : QString();
    connection->connect(name, QString(), password, streaming);

    SQLCHAR dbms[128] = {0};
    SQLSMALLINT length = 0;
    SQLGetInfo(connection->handle().get(), SQL_DBMS_NAME, dbms, sizeof dbms, &length);
    dialect_ = SqlDialect::forEngine(QString::fromUtf8(reinterpret_cast<const char*>(dbms)));
    auto command = std::make_unique<odbc::Statement>(*connection);
    for (const QString& statement : dialect_->sessionStatements())
        command->execute(odbc::StatementText(statement));
    command_ = std::move(command);
    connection_ = std::move(connection);
    sessionIdentity_.clear();
    if (!dialect_->sessionIdentityQuery().isEmpty())
        sessionIdentity_ = firstCell(dialect_->sessionIdentityQuery());
    if (use_ == Use::Lists && dialect_->streamsInTransactionOnly())
        connection_->setAutoCommit(false);
    everConnected_ = true;
}

// The server is asked again with growing pauses; a server that restarts takes a few seconds.
void TDMWater::reconnect() {
    notify(QStringLiteral("与数据库服务器的连接中断，正在重新连接……"));
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 deadline = qint64(ReconnectSeconds) * 1000;
    int pause = 250;
    for (;;) {
        try {
            openConnection();
            if (!lostSession_.isEmpty()) {
                const QString end = dialect_->endSessionStatement(lostSession_);
                lostSession_.clear();
                if (!end.isEmpty())
                    firstCell(end);
            }
            notify(QString());
            return;
        } catch (const DatabaseError& e) {
            dropConnection();
            if (elapsed.elapsed() + pause + ConnectAttemptSeconds * 1000 > deadline) {
                const QString server = ServerName();
                notify(QStringLiteral("数据库服务器 %1 连接不上").arg(server));
                throw DatabaseError(
                    QStringLiteral(
                        "与数据库服务器 %1 的连接中断，%2 秒内没有连上。服务器恢复后可以再试一次。\n"
                        "原因：%3")
                        .arg(server)
                        .arg(ReconnectSeconds)
                        .arg(e.text()),
                    e.sqlState(), DatabaseError::Connection::ServerAway);
            }
            QThread::msleep(pause);
            pause = std::min(pause * 2, 2000);
        }
    }
}

void TDMWater::dropConnection() {
    if (!sessionIdentity_.isEmpty())
        lostSession_ = sessionIdentity_;
    sessionIdentity_.clear();
    command_.reset();
    connection_.reset();
    inTransaction_ = false;
    transactionFailed_ = false;
    insertedTable_.clear();
    insertedKey_.clear();
}

QString TDMWater::firstCell(const QString& statement) {
    DataSet rows;
    if (command_->execute(odbc::StatementText(statement)))
        command_->readAll(rows);
    return rows.isEmpty() || rows.fieldCount() == 0 ? QString() : rows.value(0, 0).toString();
}

void TDMWater::writeTrace(const QString& sql) const {
    if (!App().diagnosticsOn())
        return;
    const QString path = AppFilePath(QStringLiteral("temp.txt"));
    if (!QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw DatabaseError(QStringLiteral("无法写入跟踪文件 %1：%2").arg(path, file.errorString()));
    QStringEncoder gbk("GBK");
    const QString line = SqlDateTimeText(Now()) + QStringLiteral("  Sql is: ") + sql + QLatin1Char('\n');
    const QByteArray bytes = gbk.isValid() ? QByteArray(gbk.encode(line)) : line.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw DatabaseError(QStringLiteral("无法写入跟踪文件 %1：%2").arg(path, file.errorString()));
}

// A new key is read back as the number this connection has just inserted, where the engine can
// tell it: exact whatever other writers do, and cheaper than the maximum. `readBackKey` is the key
// column sql reads back right after its insert, if it does; `target` the table sql inserts into, if any.
QString TDMWater::engineStatement(const QString& sql, const QString& readBackKey,
                                  const QString& target) const {
    const QString keyQuery = readBackKey.isEmpty() ? QString() : dialect_->insertedKeyQuery(readBackKey);
    if (!keyQuery.isEmpty())
        return keyQuery;
    const QString statement = dialect_->translate(sql);
    const QString keyColumn = target.isEmpty() ? QString() : AutoNumberColumn(target);
    const QString returning =
        keyColumn.isEmpty() ? QString() : dialect_->insertReturningKey(statement, keyColumn);
    return returning.isEmpty() ? statement : returning;
}

qint64 TDMWater::executeOnce(const QString& sql, DataSet* dataSet) {
    if (logging_)
        statementLog_ << sql;
    const QString readBackKey = insertedTable_.isEmpty() ? QString() : ReadBackKeyColumn(sql, insertedTable_);
    if (!readBackKey.isEmpty() && !insertedKey_.isNull()) {
        // The insert returned it: answered without asking the engine again.
        if (dataSet)
            dataSet->assign({Field(QStringLiteral("Max(%1)").arg(readBackKey), FieldKind::Integer)},
                            {DataSet::Row{insertedKey_}});
        insertedTable_.clear();
        insertedKey_.clear();
        return 1;
    }
    const QString target = InsertTarget(sql);
    const QString statement = engineStatement(sql, readBackKey, target);
    if (logging_)
        engineLog_ << statement;
    insertedTable_.clear();
    insertedKey_.clear();
    try {
        StatementFault::beforeStatement();
        const bool hasRows = command_->execute(odbc::StatementText(statement));
        insertedTable_ = target;
        if (hasRows && !insertedTable_.isEmpty()) {
            // An insert that returned its new key: one row, one column.
            DataSet returned;
            command_->readAll(returned);
            if (returned.recordCount() == 1 && returned.fieldCount() == 1)
                insertedKey_ = returned.integer(0, returned.field(0).name);
            if (dataSet)
                dataSet->setFields({});
        } else if (hasRows) {
            // Read even when nobody asked for the rows: the embedded driver steps a statement only as its
            // rows are fetched, so an unread pragma would never take effect.
            DataSet unread;
            command_->readAll(dataSet ? *dataSet : unread);
        } else if (dataSet) {
            dataSet->setFields({});
        }
    } catch (const DatabaseError& e) {
        if (dialect_->isConnectionLost(e)) {
            dropConnection();
            throw DatabaseError(e.text(), e.sqlState(), DatabaseError::Connection::Lost);
        }
        if (inTransaction_)
            transactionFailed_ = true;
        throw;
    }
    if (transactionFailed_ && IsRollbackToSavepoint(sql))
        transactionFailed_ = false;
    return command_->rowsAffected();
}

// A statement that fails with the connection is run again on a new one when nothing can have
// been stored twice: a read, or a write outside a transaction, which runs in a transaction of its own.
qint64 TDMWater::execute(const QString& sql, DataSet* dataSet) {
    for (int attempt = 0;; ++attempt) {
        connectIfNeeded();
        const bool inTransaction = inTransaction_;
        try {
            if (!inTransaction && guardsLostCommits() && !IsReadStatement(sql))
                return executeAlone(sql, dataSet);
            return executeOnce(sql, dataSet);
        } catch (const DatabaseError& e) {
            if (inTransaction || e.connection() != DatabaseError::Connection::Lost || attempt == 2)
                throw;
        }
    }
}

qint64 TDMWater::executeAlone(const QString& sql, DataSet* dataSet) {
    beginTransaction(false);
    try {
        const qint64 rows = executeOnce(sql, dataSet);
        // The key an insert returned stays readable after its commit.
        const QString table = insertedTable_;
        const QVariant key = insertedKey_;
        commit();
        insertedTable_ = table;
        insertedKey_ = key;
        return rows;
    } catch (...) {
        if (inTransaction_) {
            inTransaction_ = false;
            try {
                endTransaction(false);
            } catch (const DatabaseError&) {
                // The connection is gone; the server discards the transaction with it.
            }
        }
        throw;
    }
}

void TDMWater::OpenQuery(DataSet& dataSet, const QString& sql) {
    writeTrace(sql);
    execute(sql, &dataSet);
}

qint64 TDMWater::ExecSql(const QString& sql, DataSet* dataSet) {
    if (const QString tooLong = TextTooLongForColumn(sql); !tooLong.isEmpty())
        throw DatabaseError(tooLong);
    writeTrace(sql);
    return execute(sql, dataSet);
}

bool TDMWater::ReadInBlocks(const QString& sql, const RowBlockSink& sink, int firstRows, int laterRows) {
    for (int attempt = 0;; ++attempt) {
        connectIfNeeded();
        bool delivered = false;
        const RowBlockSink watched = [&](const QVector<Field>& fields, std::vector<ColumnValues>&& rows,
                                         bool restart) {
            delivered = true;
            return sink(fields, std::move(rows), restart);
        };
        try {
            const bool whole = command_->execute(odbc::StatementText(dialect_->translate(sql)))
                                   ? command_->readBlocks(watched, firstRows, laterRows)
                                   : sink({}, {}, false);
            endListTransaction();
            return whole;
        } catch (const DatabaseError& e) {
            if (!dialect_->isConnectionLost(e)) {
                endListTransaction();
                throw;
            }
            dropConnection();
            if (delivered || attempt == 2)
                throw DatabaseError(e.text(), e.sqlState(), DatabaseError::Connection::Lost);
        }
    }
}

void TDMWater::endListTransaction() {
    if (use_ != Use::Lists || !connection_ || !dialect_->streamsInTransactionOnly())
        return;
    try {
        connection_->endTransaction(false);
    } catch (const DatabaseError&) {
        // A connection that cannot end its transaction is of no use for the next list.
        dropConnection();
    }
}

void TDMWater::noteListStatement(const QString& sql) {
    writeTrace(sql);
    if (!logging_)
        return;
    statementLog_ << sql;
    engineLog_ << (dialect_ ? dialect_->translate(sql) : sql);
}

QVariant TDMWater::OpenFigure(const QString& sql) {
    DataSet rows;
    OpenQuery(rows, sql);
    if (rows.fieldCount() == 0)
        return 0;
    const QVariant value = rows.isEmpty() ? QVariant() : rows.value(0, 0);
    if (!value.isNull())
        return value;
    switch (rows.field(0).kind) {
        case FieldKind::Money:
            return QVariant::fromValue(Money());
        case FieldKind::Number:
            return 0.0;
        default:
            return qlonglong(0);
    }
}

QString TDMWater::EmbeddedDatabaseFile() {
    connectIfNeeded();
    if (!dialect_->embedded())
        return {};
    DataSet databases;
    execute(QStringLiteral("PRAGMA database_list"), &databases);
    for (int row = 0; row < databases.recordCount(); ++row)
        if (databases.text(row, QStringLiteral("name")) == QLatin1String("main"))
            return databases.text(row, QStringLiteral("file"));
    return {};
}

void TDMWater::BeginTrans() {
    connectIfNeeded();
    StatementFault::beforeStatement();
    try {
        beginTransaction(true);
    } catch (const DatabaseError& e) {
        // A connection that died while idle is found here; nothing has run in the transaction yet.
        if (e.connection() != DatabaseError::Connection::Lost)
            throw;
        connectIfNeeded();
        beginTransaction(true);
    }
}

void TDMWater::beginTransaction(bool serializable) {
    insertedTable_.clear();
    insertedKey_.clear();
    transactionFailed_ = false;
    transactionId_.clear();
    try {
        const QString begin = dialect_->beginWriteStatement();
        if (!begin.isEmpty()) {
            command_->execute(begin.toUtf8());
            inTransaction_ = true;
            return;
        }
        connection_->setAutoCommit(false);
        inTransaction_ = true;
        const QString first = dialect_->transactionStatement();
        if (serializable && !first.isEmpty())
            command_->execute(first.toUtf8());
        if (guardsLostCommits())
            transactionId_ = firstCell(dialect_->transactionIdQuery());
    } catch (const DatabaseError& e) {
        if (dialect_->isConnectionLost(e)) {
            dropConnection();
            throw DatabaseError(e.text(), e.sqlState(), DatabaseError::Connection::Lost);
        }
        RollbackTrans();
        throw;
    }
}

bool TDMWater::IsWriteConflict(const DatabaseError& error) const {
    return dialect_ && dialect_->isWriteConflict(error);
}

bool TDMWater::IsOutOfRoom(const DatabaseError& error) const {
    return dialect_ && dialect_->isOutOfRoom(error);
}

void TDMWater::endTransaction(bool commit) {
    insertedTable_.clear();
    insertedKey_.clear();
    if (dialect_->beginWriteStatement().isEmpty()) {
        connection_->endTransaction(commit);
        connection_->setAutoCommit(true);
    } else {
        command_->execute(commit ? QByteArrayLiteral("COMMIT") : QByteArrayLiteral("ROLLBACK"));
    }
}

void TDMWater::CommitTrans() {
    if (!inTransaction_)
        return;
    if (transactionFailed_)
        throw DatabaseError(QStringLiteral("事务中有语句失败，没有提交。"));
    // A commit that fails leaves the transaction open for the caller's rollback.
    StatementFault::beforeStatement();
    commit();
}

void TDMWater::commit() {
    try {
        endTransaction(true);
    } catch (const DatabaseError& e) {
        if (!guardsLostCommits() || !dialect_->isConnectionLost(e))
            throw;
        dropConnection();
        settleLostCommit(e);
        return;
    }
    inTransaction_ = false;
    if (StatementFault::commitAnswerLost()) {
        dropConnection();
        settleLostCommit(DatabaseError(StatementFault::FaultText, QStringLiteral("08S01"),
                                       DatabaseError::Connection::Lost));
    }
}

// The commit reached the server or it did not: the server still knows which, once the old session
// has ended (ended by the reconnect, if the network left it waiting).
void TDMWater::settleLostCommit(const DatabaseError& cause) {
    const QString id = transactionId_;
    const auto unknown = [&](const QString& reason) {
        return DatabaseError(
            QStringLiteral(
                "与数据库服务器的连接在提交时中断，无法确认是否已经保存。请查看后再决定是否重新保存。\n"
                "原因：%1")
                .arg(reason),
            cause.sqlState(), DatabaseError::Connection::OutcomeUnknown);
    };
    try {
        connectIfNeeded();
    } catch (const DatabaseError& e) {
        throw unknown(e.text());
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QString status;
        try {
            status = firstCell(dialect_->transactionStatusQuery(id));
        } catch (const DatabaseError& e) {
            throw unknown(e.text());
        }
        if (status == QLatin1String("committed"))
            return;
        if (status != QLatin1String("in progress"))
            throw DatabaseError(cause.text(), cause.sqlState(), DatabaseError::Connection::Lost);
        if (waited.elapsed() > qint64(ReconnectSeconds) * 1000)
            throw unknown(cause.text());
        QThread::msleep(100);
    }
}

void TDMWater::RollbackTrans() {
    if (!inTransaction_ || !connection_)
        return;
    inTransaction_ = false;
    transactionFailed_ = false;
    endTransaction(false);
}

int TDMWater::findAccount(const QString& userName) {
    execute(QStringLiteral("Select * from UserInfo where UserName = ") + QuotedTrim(userName), &accountRows_);
    return accountRows_.isEmpty() ? 1 : 0;
}

int TDMWater::CheckLogon(const QString& userName, const QString& password) {
    if (findAccount(userName) != 0)
        return 1;
    if (accountRows_.text(0, QStringLiteral("LogonPwd")).trimmed() != password.trimmed())
        return 2;
    App().CurUserAuth = accountRows_.text(0, QStringLiteral("UserAuth")).trimmed();
    return 0;
}

int TDMWater::ChangePassword(const QString& userName, const QString& oldPassword,
                             const QString& newPassword) {
    if (findAccount(userName) != 0)
        return 1;
    if (accountRows_.text(0, QStringLiteral("LogonPwd")).trimmed() != oldPassword.trimmed())
        return 2;
    execute(QStringLiteral("Update UserInfo Set LogonPwd = ") + QuotedTrim(newPassword) +
                QStringLiteral("Where UserName = ") + QuotedTrim(userName),
            nullptr);
    return 0;
}

int TDMWater::ResetPassword(const QString& userName, const QString& newPassword) {
    if (findAccount(userName) != 0)
        return 1;
    execute(QStringLiteral("Update UserInfo Set LogonPwd = ") + QuotedTrim(newPassword) +
                QStringLiteral("Where UserName = ") + QuotedTrim(userName),
            nullptr);
    return 0;
}
