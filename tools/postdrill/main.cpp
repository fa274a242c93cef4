// korvane-postdrill [--until N]: posts the drill's orders, one transaction each, into the data
// source WaterDB of the application directory (KORVANE_HOME), going on from the orders that stand.
// Prints "ready" once it posts; with --until it stops when N orders stand and prints how many it
// posted. A test kills it at random moments and checks that every posting is whole or absent.
#include <QCoreApplication>
#include <QTextStream>

#include "appstate.h"
#include "clock.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "drillorders.h"

namespace {

qlonglong StandingOrders(TDMWater& dm) {
    return dm.OpenFigure(QStringLiteral("Select Count(*) AS N from Orders")).toLongLong();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments();
    qlonglong until = -1;
    if (args.size() == 3 && args[1] == QLatin1String("--until")) {
        until = args[2].toLongLong();
    } else if (args.size() != 1) {
        err << "usage: korvane-postdrill [--until N]\n";
        return 2;
    }
    TDMWater dm;
    SetDataModule(&dm);
    App().CurUserName = QStringLiteral("drill");
    // Quick orders are dated now: a fixed clock makes every run post the same rows.
    SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    qlonglong posted = 0;
    try {
        if (dm.OpenFigure(QStringLiteral("Select Count(*) AS N from CustInfo")).toLongLong() == 0)
            drill::SeedShop();
        out << "ready" << Qt::endl;
        for (;;) {
            const qlonglong standing = StandingOrders(dm);
            if (until >= 0 && standing >= until)
                break;
            if (!drill::Post(drill::OrderAt(standing))) {
                err << "korvane-postdrill: the posting of order " << standing + 1 << " was rolled back\n";
                return 1;
            }
            ++posted;
        }
    } catch (const DatabaseError& e) {
        err << "korvane-postdrill: " << e.text() << "\n";
        return 1;
    }
    out << "posted " << posted << Qt::endl;
    return 0;
}
