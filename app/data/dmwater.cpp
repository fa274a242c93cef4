#include "data/dmwater.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>

#include "appstate.h"
#include "clock.h"
#include "config/appdir.h"
#include "data/databaseerror.h"
#include "data/dialect.h"
#include "data/embeddedengine.h"
#include "data/keyreadback.h"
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

}  // namespace

TDMWater& DataModule() {
    Q_ASSERT(currentDataModule);
    return *currentDataModule;
}

void SetDataModule(TDMWater* dataModule) {
    currentDataModule = dataModule;
}

TDMWater::TDMWater() = default;

TDMWater::~TDMWater() {
    if (currentDataModule == this)
        currentDataModule = nullptr;
}

bool TDMWater::isConnected() const {
    return connection_ && connection_->isOpen();
}

void TDMWater::connectIfNeeded() {
    if (isConnected())
        return;
    // Without a user or system data source of that name, the application directory's odbc.ini
    // (written by korvane-initdb) defines it. The driver manager reads where its files are only
    // once, so this is settled before its first call.
    if (!odbc::DataSourceDefined(QLatin1String(DataSourceName)))
        qputenv("ODBCSYSINI", QFile::encodeName(ApplicationDirectory()));
    PrepareEmbeddedEngine();
    env_ = std::make_unique<odbc::Environment>();
    auto connection = std::make_unique<odbc::Connection>(*env_);
    connection->connect(QLatin1String(DataSourceName), QString(), QLatin1String(Password));

    SQLCHAR dbms[128] = {0};
    SQLSMALLINT length = 0;
    SQLGetInfo(connection->handle().get(), SQL_DBMS_NAME, dbms, sizeof dbms, &length);
    dialect_ = SqlDialect::forEngine(QString::fromUtf8(reinterpret_cast<const char*>(dbms)));
    command_ = std::make_unique<odbc::Statement>(*connection);
    connection_ = std::move(connection);
    for (const QString& statement : dialect_->sessionStatements())
        command_->execute(odbc::StatementText(statement));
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

qint64 TDMWater::execute(const QString& sql, DataSet* dataSet) {
    connectIfNeeded();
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
                dataSet->assign({}, {});
        } else if (dataSet) {
            if (hasRows)
                command_->readAll(*dataSet);
            else
                dataSet->assign({}, {});
        }
    } catch (const DatabaseError&) {
        if (inTransaction_)
            transactionFailed_ = true;
        throw;
    }
    if (transactionFailed_ && IsRollbackToSavepoint(sql))
        transactionFailed_ = false;
    return command_->rowsAffected();
}

void TDMWater::OpenQuery(DataSet& dataSet, const QString& sql) {
    writeTrace(sql);
    execute(sql, &dataSet);
}

qint64 TDMWater::ExecSql(const QString& sql, DataSet* dataSet) {
    writeTrace(sql);
    return execute(sql, dataSet);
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
    insertedTable_.clear();
    insertedKey_.clear();
    transactionFailed_ = false;
    const QString begin = dialect_->beginWriteStatement();
    if (begin.isEmpty()) {
        connection_->setAutoCommit(false);
        inTransaction_ = true;
        const QString first = dialect_->transactionStatement();
        try {
            if (!first.isEmpty())
                command_->execute(first.toUtf8());
        } catch (const DatabaseError&) {
            RollbackTrans();
            throw;
        }
        return;
    }
    command_->execute(begin.toUtf8());
    inTransaction_ = true;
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
    endTransaction(true);
    inTransaction_ = false;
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
