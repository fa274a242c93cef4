/*
 * Sets up the shop's database on a PostgreSQL server through libpq. Each public function opens its
 * own connection, and the unique_ptr wrappers close it and clear each result on every return path.
 * CreateServerDatabase first asks ExistingShopTables which catalogue tables are already there.
 * Only when there are none does it run the PostgreSQL schema and the account inserts through
 * RunOnServer in one transaction. WithShopPassword and WriteServerOdbcFiles read the connection
 * string with libpq's own parser: the first gives the connecting role a generated password, and
 * the second turns the settings into the two ODBC files.
 */
#include "data/serversetup.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <memory>

#include "data/databasesetup.h"
#include "data/schema/catalogue.h"
#include "data/schema/postgres.h"
#include "data/sqltext.h"

namespace databasesetup {

namespace {

struct ConnectionCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using ServerConnection = std::unique_ptr<PGconn, ConnectionCloser>;

struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using ServerResult = std::unique_ptr<PGresult, ResultClearer>;

// A failed connection is still an allocated object. Returning nullptr destroys the local
// unique_ptr, which frees that object with PQfinish.
ServerConnection connectTo(const QString& connectionString, QString* error) {
    ServerConnection connection(PQconnectdb(connectionString.toUtf8().constData()));
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        *error = QStringLiteral("无法连接数据库服务器：") +
                 QString::fromUtf8(PQerrorMessage(connection.get())).trimmed();
        return nullptr;
    }
    // Statements are sent as UTF-8 and replies are decoded as UTF-8, so the session's encoding is
    // set to match.
    PQsetClientEncoding(connection.get(), "UTF8");
    return connection;
}

ServerResult run(PGconn* connection, const QString& sql, QString* error) {
    ServerResult result(PQexec(connection, sql.toUtf8().constData()));
    // A null result from PQexec reads as PGRES_FATAL_ERROR, so it takes the error branch. An
    // unsuccessful result is freed when the returned null replaces it.
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    *error = QString::fromUtf8(PQerrorMessage(connection)).trimmed() + QStringLiteral("（执行的语句：") +
             sql + QStringLiteral("）");
    return nullptr;
}

bool writeFile(const QString& path, const QByteArray& content, bool privateFile, QString* error) {
    // QSaveFile writes beside the target and replaces it only at commit, so any failed step leaves
    // an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        (privateFile && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) ||
        !file.commit()) {
        *error = QStringLiteral("无法写入%1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// 24 letters and digits from the system's random source: about 143 bits.
QString StrongPassword() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return password;
}

}  // namespace

bool RunOnServer(const QString& connectionString, const QStringList& statements, QString* error,
                 bool inOneTransaction) {
    const ServerConnection connection = connectTo(connectionString, error);
    if (!connection)
        return false;
    // Without BEGIN, each statement commits on its own. With it, a failed statement returns early
    // and the connection closes with the transaction still open, which the server rolls back, so
    // nothing is left half created.
    if (inOneTransaction && !run(connection.get(), QStringLiteral("BEGIN"), error))
        return false;
    for (const QString& statement : statements)
        if (!run(connection.get(), statement, error))
            return false;
    return !inOneTransaction || run(connection.get(), QStringLiteral("COMMIT"), error) != nullptr;
}

QStringList ExistingShopTables(const QString& connectionString, QString* error) {
    const ServerConnection connection = connectTo(connectionString, error);
    if (!connection)
        return {};
    QStringList names;
    for (const schema::Table& table : schema::Tables())
        names << QuotedStr(QString::fromLatin1(table.name).toLower());
    const ServerResult result =
        run(connection.get(),
            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                           "current_schema() AND lower(table_name) IN (%1) ORDER BY 1")
                .arg(names.join(QLatin1Char(','))),
            error);
    QStringList existing;
    // When the query fails, the result is null and the loop runs zero times, so an empty list
    // comes back with error set. Callers must therefore test error, not the list, which is why
    // CreateServerDatabase clears error first.
    for (int row = 0; result && row < PQntuples(result.get()); ++row) {
        const QString name = QString::fromUtf8(PQgetvalue(result.get(), row, 0));
        const schema::Table* table = schema::FindTable(name);
        // The catalogue's spelling replaces the server's when FindTable knows the name; otherwise
        // the name is kept as returned.
        existing << (table ? QString::fromLatin1(table->name) : name);
    }
    return existing;
}

bool CreateServerDatabase(const QString& connectionString, QString* error) {
    error->clear();
    const QStringList existing = ExistingShopTables(connectionString, error);
    if (!error->isEmpty())
        return false;
    // If two of the tables are present, both are named, joined by 、, and no statement is run.
    if (!existing.isEmpty()) {
        *error =
            QStringLiteral("数据库中已有数据表%1，没有做任何改动").arg(existing.join(QStringLiteral("、")));
        return false;
    }
    return RunOnServer(connectionString, schema::PostgresCreateStatements() + AccountInserts(), error);
}

QString WithShopPassword(const QString& connectionString, QString* generated, QString* error) {
    generated->clear();
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.toUtf8().constData(), &parseError);
    if (!options) {
        *error = QStringLiteral("连接字符串有误：") +
                 QString::fromUtf8(parseError ? parseError : "out of memory").trimmed();
        PQfreemem(parseError);
        return {};
    }
    bool hasPassword = false;
    // PQconninfoParse returns every keyword libpq knows, ending with a null keyword. Only a
    // non-empty value counts, so "password=" with nothing after it still gets a generated
    // password.
    for (PQconninfoOption* option = options; option->keyword; ++option)
        hasPassword =
            hasPassword || (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val);
    PQconninfoFree(options);
    if (hasPassword)
        return connectionString;

    // This connection has to succeed without a password in the string, for instance through
    // libpq's password file or environment.
    const ServerConnection connection = connectTo(connectionString, error);
    if (!connection)
        return {};
    const QString password = StrongPassword();
    const QByteArray user = PQuser(connection.get());
    // The server stores only the verifier, computed here, so the password never crosses the network.
    char* verifier =
        PQencryptPasswordConn(connection.get(), password.toUtf8().constData(), user.constData(), nullptr);
    if (!verifier) {
        *error =
            QStringLiteral("无法生成口令：") + QString::fromUtf8(PQerrorMessage(connection.get())).trimmed();
        return {};
    }
    const QString statement =
        QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD ") + QuotedStr(QString::fromUtf8(verifier));
    PQfreemem(verifier);
    if (!run(connection.get(), statement, error))
        return {};
    *generated = password;
    // The appended password needs no quoting, because its alphabet holds no spaces, quotes or
    // backslashes.
    return connectionString + QStringLiteral(" password=") + password;
}

bool WriteServerOdbcFiles(const QString& directory, const QString& connectionString, QString* error) {
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.toUtf8().constData(), &parseError);
    if (!options) {
        *error = QStringLiteral("连接字符串有误：") +
                 QString::fromUtf8(parseError ? parseError : "out of memory").trimmed();
        PQfreemem(parseError);
        return false;
    }
    // The libpq keywords the driver knows under its own names.
    static const struct {
        const char* libpq;
        const char* odbc;
    } keys[] = {{"host", "Servername"}, {"port", "Port"},         {"dbname", "Database"},
                {"user", "Username"},   {"password", "Password"}, {"sslmode", "SSLmode"}};
    // The certificates that verify-full checks the server against travel through to libpq.
    static const char* const libpqOnly[] = {"sslrootcert", "sslcert", "sslkey", "sslcrl"};
    QByteArray settings;
    QByteArray pqopt = ServerWatchOptions;
    bool hasPassword = false;
    // For "host=db1 port=5433 sslrootcert=ca.pem application_name=x", settings gets Servername=db1
    // and Port=5433, and pqopt gets the watch options followed by sslrootcert=ca.pem.
    // application_name is dropped, as is every keyword in neither list.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val || !*option->val)
            continue;
        for (const auto& key : keys) {
            if (qstrcmp(option->keyword, key.libpq) != 0)
                continue;
            settings += QByteArray(key.odbc) + '=' + option->val + '\n';
            hasPassword = hasPassword || qstrcmp(key.libpq, "password") == 0;
        }
        for (const char* key : libpqOnly)
            if (qstrcmp(option->keyword, key) == 0)
                pqopt += QByteArray(" ") + key + '=' + option->val;
    }
    PQconninfoFree(options);
    settings += "pqopt=" + pqopt + "\n";
    const QByteArray odbcinst =
        "[PostgreSQL Unicode]\n"
        "Description=PostgreSQL ODBC driver (Unicode)\n"
        "Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"
        "Threading=2\n";
    const QByteArray odbc =
        "[WaterDB]\n"
        "Description=Korvane water shop database on a PostgreSQL server\n"
        "Driver=PostgreSQL Unicode\n" +
        settings +
        // A failed statement is not undone by a savepoint of the driver's: the
        // program rolls the whole transaction back itself.
        "Protocol=7.4-0\n"
        // Results are read whole, as the data module reads them.
        "UseDeclareFetch=0\n";
    // The && skips odbc.ini when odbcinst.ini fails. odbc.ini is made owner-only only when it
    // carries a password.
    return writeFile(QDir(directory).filePath(QStringLiteral("odbcinst.ini")), odbcinst, false, error) &&
           writeFile(QDir(directory).filePath(QStringLiteral("odbc.ini")), odbc, hasPassword, error);
}

}  // namespace databasesetup
