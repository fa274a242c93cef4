// korvane-initdb [application directory]: creates data/water.db with the shop's tables and the
// default accounts, and the odbc.ini/odbcinst.ini that name it as the data source WaterDB.
// korvane-initdb --server "<libpq connection string>" [application directory]: creates the tables and
// the default accounts on an empty PostgreSQL database instead, and names it as WaterDB.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "data/databasesetup.h"
#include "data/serversetup.h"

namespace {

const char* const Usage =
    "usage: korvane-initdb [application directory]\n"
    "       korvane-initdb --server \"<libpq connection string>\" [application directory]\n";

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments().mid(1);
    QString server;
    if (!args.isEmpty() && args.first() == QLatin1String("--server")) {
        if (args.size() < 2 || args[1].trimmed().isEmpty()) {
            err << Usage;
            return 2;
        }
        server = args[1];
        args = args.mid(2);
    }
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(QLatin1Char('-')))) {
        err << Usage;
        return 2;
    }
    const QDir appDir(args.size() == 1 ? args[0] : QCoreApplication::applicationDirPath());
    if (!appDir.exists()) {
        err << "korvane-initdb: " << appDir.path() << " does not exist\n";
        return 1;
    }
    QString error;
    if (!server.isEmpty()) {
        if (!databasesetup::CreateServerDatabase(server, &error) ||
            !databasesetup::WriteServerOdbcFiles(appDir.absolutePath(), server, &error)) {
            err << "korvane-initdb: " << error << "\n";
            return 1;
        }
        out << "Created the tables on the server " << server << "\n";
    } else {
        const QString databasePath = appDir.absoluteFilePath(QStringLiteral("data/water.db"));
        if (!databasesetup::CreateDatabase(databasePath, &error) ||
            !databasesetup::WriteOdbcFiles(appDir.absolutePath(), databasePath, &error)) {
            err << "korvane-initdb: " << error << "\n";
            return 1;
        }
        out << "Created the database " << databasePath << "\n";
    }
    out << "Data source WaterDB is defined in " << appDir.absoluteFilePath(QStringLiteral("odbc.ini"))
        << "\n";
    int count = 0;
    const databasesetup::Account* accounts = databasesetup::DefaultAccounts(&count);
    for (int i = 0; i < count; ++i)
        out << "Account " << accounts[i].userName << ", password " << accounts[i].password << "\n";
    return 0;
}
