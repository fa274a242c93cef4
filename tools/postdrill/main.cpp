// korvane-postdrill [--until N | --orders N | --change ID N | --settle N | --hold] [--shop K]: posts the
// drill's orders, one transaction each, into the data source WaterDB of the application directory
// (KORVANE_HOME). Prints "ready" once it posts.
//   --until N   goes on from the orders that stand and stops when N orders stand; a test kills it at
//               random moments and checks that every posting is whole or absent.
//   --orders N  posts the drill's first N orders, whatever other counters post meanwhile. A posting
//               refused because another counter changed the same data is posted again, as the operator
//               would save again; the refusals are counted.
//   --change ID N  changes the stored order ID N times (it must be the drill's order ID), as another
//               counter may change it at the same moment; refusals are posted again and counted.
//   --settle N  goes on from the settlements that stand, posting each settlement's unpaid orders and
//               settling them together, in cash and with tickets by turns, until N settlements stand.
//   --hold      holds the write lock of the database, in an open transaction, until a line comes on
//               standard input; then it rolls back. Prints "holding" once it holds the lock.
//   --shop K    posts in shop K, with customers, a supplier and products of its own (K > 0), so that
//               counters that share the database share no rows but the ledger's.
// At the end it prints "posted <count> refused <count>".
#include <QCoreApplication>
#include <QTextStream>

#include "appstate.h"
#include "clock.h"
#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "drillorders.h"
#include "sales/posting/postingsupport.h"

namespace {

qlonglong StandingOrders(TDMWater& dm) {
    return dm.OpenFigure(QStringLiteral("Select Count(*) AS N from Orders")).toLongLong();
}

qlonglong StandingSettlements(TDMWater& dm) {
    return dm
        .OpenFigure(QStringLiteral("Select Count(distinct Memo) AS N from Orders where SettleStatus = '1'"))
        .toLongLong();
}

// Another counter in the middle of a long save.
int HoldWriteLock(TDMWater& dm, QTextStream& out) {
    dm.BeginTrans();
    out << "holding" << Qt::endl;
    QTextStream(stdin).readLine();
    dm.RollbackTrans();
    return 0;
}

bool ConflictRefused() {
    return posting::LastFailure().startsWith(QStringLiteral("另一个收银台"));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments();
    qlonglong until = -1, orders = -1, changed = -1, settlements = -1;
    bool hold = false;
    int shop = 0;
    if (args.size() >= 3 && args[args.size() - 2] == QLatin1String("--shop")) {
        shop = args.last().toInt();
        args.resize(args.size() - 2);
        if (shop <= 0) {
            err << "korvane-postdrill: --shop takes a number above 0\n";
            return 2;
        }
    }
    if (args.size() == 3 && args[1] == QLatin1String("--until")) {
        until = args[2].toLongLong();
    } else if (args.size() == 3 && args[1] == QLatin1String("--orders")) {
        orders = args[2].toLongLong();
    } else if (args.size() == 4 && args[1] == QLatin1String("--change")) {
        changed = args[2].toLongLong();
        orders = args[3].toLongLong();
    } else if (args.size() == 3 && args[1] == QLatin1String("--settle")) {
        settlements = args[2].toLongLong();
    } else if (args.size() == 2 && args[1] == QLatin1String("--hold")) {
        hold = true;
    } else if (args.size() != 1) {
        err << "usage: korvane-postdrill [--until N | --orders N | --change ID N | --settle N | --hold] "
               "[--shop K]\n";
        return 2;
    }
    TDMWater dm;
    SetDataModule(&dm);
    App().CurUserName = QStringLiteral("drill");
    // Quick orders are dated now: a fixed clock makes every run post the same rows.
    SetClock(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    qlonglong posted = 0, refused = 0;
    try {
        if (hold)
            return HoldWriteLock(dm, out);
        drill::UseShop(shop);
        if (!drill::ShopSeeded())
            drill::SeedShop();
        out << "ready" << Qt::endl;
        for (qlonglong k = StandingSettlements(dm); k < settlements; k = StandingSettlements(dm)) {
            if (!drill::PostAndSettle(k, StandingOrders(dm))) {
                err << "korvane-postdrill: a posting of settlement " << k
                    << " was rolled back: " << posting::LastFailure() << "\n";
                return 1;
            }
            ++posted;
        }
        for (qlonglong n = 0;; ++n) {
            const qlonglong step = orders >= 0 ? n : StandingOrders(dm);
            if ((orders >= 0 && step >= orders) || (until >= 0 && step >= until) || settlements >= 0)
                break;
            while (changed > 0 ? !drill::PostChange(changed, step) : !drill::Post(drill::OrderAt(step))) {
                if (orders < 0 || !ConflictRefused()) {
                    err << "korvane-postdrill: the posting of order " << step + 1
                        << " was rolled back: " << posting::LastFailure() << "\n";
                    return 1;
                }
                ++refused;
                err << "korvane-postdrill: order " << step + 1 << " refused: " << posting::LastFailure()
                    << "\n";
            }
            ++posted;
        }
    } catch (const DatabaseError& e) {
        err << "korvane-postdrill: " << e.text() << "\n";
        return 1;
    }
    out << "posted " << posted << " refused " << refused << Qt::endl;
    return 0;
}
