// korvane-initdb [application directory]: creates data/water.db with the shop's tables and the
// default accounts, and the odbc.ini/odbcinst.ini that name it as the data source WaterDB.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "data/databasesetup.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        err << "usage: korvane-initdb [application directory]\n";
        return 2;
    }
    const QDir appDir(args.size() == 2 ? args[1] : QCoreApplication::applicationDirPath());
    if (!appDir.exists()) {
        err << "korvane-initdb: " << appDir.path() << " does not exist\n";
        return 1;
    }
    const QString databasePath = appDir.absoluteFilePath(QStringLiteral("data/water.db"));
    QString error;
    if (!databasesetup::CreateDatabase(databasePath, &error)) {
        err << "korvane-initdb: " << error << "\n";
        return 1;
    }
    if (!databasesetup::WriteOdbcFiles(appDir.absolutePath(), databasePath, &error)) {
        err << "korvane-initdb: " << error << "\n";
        return 1;
    }
    out << "Created the database " << databasePath << "\n"
        << "Data source WaterDB is defined in " << appDir.absoluteFilePath(QStringLiteral("odbc.ini"))
        << "\n";
    int count = 0;
    const databasesetup::Account* accounts = databasesetup::DefaultAccounts(&count);
    for (int i = 0; i < count; ++i)
        out << "Account " << accounts[i].userName << ", password " << accounts[i].password << "\n";
    return 0;
}
