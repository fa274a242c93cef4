#include <QApplication>
#include <QTextStream>

#include "data/databaseerror.h"
#include "data/dmwater.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    TDMWater dataModule;
    SetDataModule(&dataModule);
    try {
        DataSet users;
        dataModule.OpenQuery(users, QStringLiteral("Select UserName from UserInfo"));
        out << "Korvane: the database WaterDB is open (" << users.recordCount()
            << " operator accounts). The main window is not built yet; ending.\n";
    } catch (const DatabaseError& e) {
        err << "Korvane: cannot open the database WaterDB: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
