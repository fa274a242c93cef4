#include "data/dmwater.h"

#include <QFile>
#include <QStringEncoder>

#include "appstate.h"
#include "clock.h"
#include "config/appdir.h"
#include "data/databaseerror.h"
#include "data/dialect.h"
#include "data/odbc/datasources.h"
#include "data/odbc/odbchandles.h"
#include "data/odbc/statement.h"
#include "data/sqltext.h"

namespace {
TDMWater* currentDataModule = nullptr;
}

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
    env_ = std::make_unique<odbc::Environment>();
    auto connection = std::make_unique<odbc::Connection>(*env_);
    connection->connect(QLatin1String(DataSourceName), QString(), QLatin1String(Password));

    SQLCHAR dbms[128] = {0};
    SQLSMALLINT length = 0;
    SQLGetInfo(connection->handle().get(), SQL_DBMS_NAME, dbms, sizeof dbms, &length);
    dialect_ = SqlDialect::forEngine(QString::fromUtf8(reinterpret_cast<const char*>(dbms)));
    command_ = std::make_unique<odbc::Statement>(*connection);
    connection_ = std::move(connection);
    if (dynamic_cast<SqliteDialect*>(dialect_.get())) {
        // Every committed posting must survive a crash or power loss.
        command_->execute(QByteArrayLiteral("PRAGMA synchronous = FULL"));
    }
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
    const QString line = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral("  Sql is: ") + sql + QLatin1Char('\n');
    const QByteArray bytes = gbk.isValid() ? QByteArray(gbk.encode(line)) : line.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw DatabaseError(QStringLiteral("无法写入跟踪文件 %1：%2").arg(path, file.errorString()));
}

void TDMWater::execute(const QString& sql, DataSet* dataSet) {
    connectIfNeeded();
    if (logging_)
        statementLog_ << sql;
    const bool hasRows = command_->execute(dialect_->translate(sql).toUtf8());
    if (dataSet) {
        if (hasRows)
            command_->readAll(*dataSet);
        else
            dataSet->assign({}, {});
    }
}

void TDMWater::OpenQuery(DataSet& dataSet, const QString& sql) {
    writeTrace(sql);
    execute(sql, &dataSet);
}

void TDMWater::ExecSql(const QString& sql, DataSet* dataSet) {
    writeTrace(sql);
    execute(sql, dataSet);
}

void TDMWater::BeginTrans() {
    connectIfNeeded();
    connection_->setAutoCommit(false);
    inTransaction_ = true;
}

void TDMWater::CommitTrans() {
    if (!inTransaction_)
        return;
    connection_->endTransaction(true);
    connection_->setAutoCommit(true);
    inTransaction_ = false;
}

void TDMWater::RollbackTrans() {
    if (!inTransaction_ || !connection_)
        return;
    inTransaction_ = false;
    connection_->endTransaction(false);
    connection_->setAutoCommit(true);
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
