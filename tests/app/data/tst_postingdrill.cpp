#include <sqlite3.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>

#include "data/databasesetup.h"
#include "sheetfixture.h"

namespace {

// A shop database of its own, for drill programs to post into.
class DrillShop {
public:
    DrillShop() {
        QString error;
        if (!dir_.isValid() || !databasesetup::CreateDatabase(databasePath(), &error) ||
            !databasesetup::WriteOdbcFiles(dir_.path(), databasePath(), &error))
            qFatal("cannot create a drill shop: %s", qPrintable(error));
    }
    ~DrillShop() { sqlite3_close(db_); }

    QString databasePath() const { return dir_.filePath(QStringLiteral("data/water.db")); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    std::unique_ptr<QProcess> startDrill(const QStringList& arguments = {},
                                         const QString& program = QStringLiteral(DRILL_PROGRAM)) const {
        auto drill = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVANE_HOME", dir_.path());
        env.insert("ODBCSYSINI", dir_.path());
        env.insert("ODBCINI", dir_.filePath("no-user-odbc.ini"));
        drill->setProcessEnvironment(env);
        drill->start(program, arguments);
        return drill;
    }

    // Runs a drill to its end; its output, or empty when it failed.
    QString runDrill(const QStringList& arguments,
                     const QString& program = QStringLiteral(DRILL_PROGRAM)) const {
        const auto drill = startDrill(arguments, program);
        if (!drill->waitForFinished(120000) || drill->exitStatus() != QProcess::NormalExit ||
            drill->exitCode() != 0) {
            qWarning() << "drill failed:" << drill->readAllStandardError();
            return {};
        }
        return QString::fromUtf8(drill->readAllStandardOutput());
    }

    // The first cell of a query, read straight from the file.
    QString scalar(const QString& sql) {
        const QStringList rows = query(sql);
        return rows.isEmpty() ? QString() : rows.first().section('|', 0, 0);
    }

    // Every row of a query, its cells joined by '|'.
    QStringList query(const QString& sql) {
        if (!db_ && sqlite3_open(QFile::encodeName(databasePath()).constData(), &db_) != SQLITE_OK)
            return {QStringLiteral("cannot open")};
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return {QString::fromUtf8(sqlite3_errmsg(db_))};
        QStringList rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
            rows << cells.join('|');
        }
        sqlite3_finalize(statement);
        return rows;
    }

    // Every row of the tables the postings write, in a fixed order.
    QStringList contents() {
        QStringList all;
        for (const char* table : {"CustInfo", "Orders", "ProductInfo", "CustMortInfo", "CostInfo"}) {
            const int columns =
                query(
                    QStringLiteral("Select Count(*) from pragma_table_info('%1')").arg(QLatin1String(table)))
                    .value(0)
                    .toInt();
            QStringList order;
            for (int c = 1; c <= columns; ++c)
                order << QString::number(c);
            all << QLatin1String(table)
                << query(QStringLiteral("Select * from %1 order by %2")
                             .arg(QLatin1String(table), order.join(',')));
        }
        return all;
    }

    // What holds in any state the postings and settlements leave: a sound file, every order with its
    // own ledger row and no ledger row without its order, the counters that the orders add up to, and
    // every settlement whole. Returns what does not hold.
    QStringList brokenInvariants() {
        QStringList broken;
        if (const QString integrity = scalar("PRAGMA integrity_check"); integrity != QLatin1String("ok"))
            broken << QStringLiteral("integrity: ") + integrity;
        const auto none = [&](const char* what, const char* sql) {
            if (const QString found = scalar(QString::fromUtf8(sql)); found != QLatin1String("0"))
                broken << QStringLiteral("%1: %2").arg(QLatin1String(what), found);
        };
        none("orders without their ledger row",
             "Select Count(*) from Orders o where (Select Count(*) from CostInfo c where c.CostID = o.CostID "
             "and c.CostName = o.OrderID) <> 1");
        none("ledger rows without their order",
             "Select Count(*) from CostInfo c where not exists (Select 1 from Orders o where o.CostID = "
             "c.CostID)");
        none("unpaid amounts",
             "Select Count(*) from CustInfo c where round(c.UnPayAmt, 4) <> round((Select "
             "Coalesce(Sum(TotalPrice), 0) from Orders o where o.CustID = c.CustID and o.SettleStatus = "
             "'2'), 4)");
        // Tickets come in with ticket orders, and go out with water paid in tickets and with the
        // settlements in tickets (memo 结<k>票).
        none("ticket balances",
             "Select Count(*) from CustInfo c where c.TicketCount <> (Select Coalesce(Sum(Case when "
             "OrderType = '3' then Quantity when OrderType = '1' and SettleMode = '2' and SettleStatus = "
             "'1' then -Quantity when Memo like '结%票' and SettleStatus = '1' then -Cast(Quantity AS "
             "integer) else 0 end), 0) from Orders o where o.CustID = c.CustID)");
        none("owed and rented buckets",
             "Select Count(*) from CustInfo c where c.OweBucketCount <> (Select Coalesce(Sum(OweBuckets), 0) "
             "from Orders o where o.CustID = c.CustID) or c.RentBucketCount <> (Select "
             "Coalesce(Sum(RentBuckets), 0) from Orders o where o.CustID = c.CustID)");
        none("ledger money of settled orders",
             "Select Count(*) from Orders o, CostInfo c where c.CostID = o.CostID and o.Memo like '结%' and "
             "round(c.RealAmt, 4) <> (Case when o.SettleStatus = '1' then round(o.TotalPrice, 4) else 0 "
             "end)");
        none("settlements in part",
             "Select Count(*) from (Select Memo from Orders where Memo like '结%' group by Memo having "
             "Count(distinct SettleStatus) > 1 or Count(distinct Coalesce(SettleDate, '')) > 1)");
        none("settlements of missing orders",
             "Select Count(*) from (Select Memo from Orders where Memo like '结%' and SettleStatus = '1' "
             "group by Memo having Count(*) <> 4)");
        return broken;
    }

private:
    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;
};

// The import drill's workbook: customer I<r> in sheet row r, named 客户<r>, price r % 50 + 0.5. Every
// 97th row repeats the row before it (refused as already stored, or failing like it), every 89th row's
// price line is refused by the database after its customer row was written, and every 83rd row has a
// price that is no number.
int sourceRow(int r) {
    return r % 97 == 0 ? r - 1 : r;
}

bool storable(int r) {
    return r % 97 != 0 && r % 89 != 0 && r % 83 != 0;
}

QString importWorkbook(const DrillShop& shop, int rows) {
    const QString path = shop.filePath(QStringLiteral("customers.xlsx"));
    QVector<SheetRow> sheet{HeaderRow(double(rows))};
    for (int r = 2; r <= rows + 1; ++r) {
        const int s = sourceRow(r);
        SheetRow row(15);
        row[0] = QStringLiteral("I%1").arg(s);
        row[1] = QStringLiteral("客户%1").arg(s);
        row[13] = s % 89 == 0 ? QStringLiteral("拒收") : QStringLiteral("纯净水");
        row[14] = s % 83 == 0 ? QVariant(QStringLiteral("abc")) : QVariant(s % 50 + 0.5);
        sheet << row;
    }
    WriteXlsx(path, sheet);
    return path;
}

// The rows a run of the import drill reported as added, from its output.
QVector<int> reportedAdded(const QByteArray& output) {
    QVector<int> rows;
    static const QRegularExpression added(QStringLiteral("^T:第(\\d+)行增加成功$"));
    for (const QByteArray& line : output.split('\n')) {
        const QRegularExpressionMatch match = added.match(QString::fromUtf8(line.trimmed()));
        if (match.hasMatch())
            rows << match.captured(1).toInt();
    }
    return rows;
}

// The rows a run of the import drill reported as failed, from its output.
QVector<int> reportedFailed(const QByteArray& output) {
    QVector<int> rows;
    static const QRegularExpression failed(QStringLiteral("^F:第(\\d+)行增加失败$"));
    for (const QByteArray& line : output.split('\n')) {
        const QRegularExpressionMatch match = failed.match(QString::fromUtf8(line.trimmed()));
        if (match.hasMatch())
            rows << match.captured(1).toInt();
    }
    return rows;
}

bool waitForReady(QProcess& drill) {
    while (!drill.canReadLine())
        if (!drill.waitForReadyRead(30000))
            return false;
    return drill.readLine().trimmed() == "ready";
}

}  // namespace

class TestPostingDrill : public QObject {
    Q_OBJECT
    int postingKills_ = 0, settlementKills_ = 0, importKills_ = 0;
    QStringList inconsistencies_;

    // Counts what a check after a kill found broken, and names it in the test's output.
    void note(const QString& after, const QStringList& broken) {
        for (const QString& what : broken)
            inconsistencies_ << after + QStringLiteral(": ") + what;
    }

    // Starts the drill and kills it at a random moment of its work; false when it ended first.
    static bool killSomewhere(QProcess& drill, QRandomGenerator& moments) {
        if (!waitForReady(drill))
            qFatal("the drill did not start: %s", drill.readAllStandardError().constData());
        QThread::msleep(moments.bounded(5, 250));
        if (drill.state() != QProcess::Running)
            return false;
        drill.kill();
        return drill.waitForFinished(10000);
    }

private slots:
    void cleanupTestCase() {
        qInfo(
            "drill kills: tried %d posting kills, %d settlement kills, %d import kills; "
            "inconsistencies: %lld",
            postingKills_, settlementKills_, importKills_, qlonglong(inconsistencies_.size()));
    }

    // The drill is killed at random moments in the middle of its postings. After each kill the
    // shop must equal a shop that posted exactly the committed orders and nothing else.
    void killedPostingsAreWholeOrAbsent() {
        DrillShop killed, reference;
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("kill moments from seed %u", seed);
        QRandomGenerator moments(seed);
        const int before = inconsistencies_.size();
        qlonglong standing = 0;
        for (int kill = 0; kill < 50; ++kill) {
            const auto drill = killed.startDrill();
            QVERIFY2(killSomewhere(*drill, moments), "the endless drill ended");
            ++postingKills_;

            const QString after = QStringLiteral("posting kill %1").arg(kill + 1);
            note(after, killed.brokenInvariants());
            const qlonglong now = killed.scalar("Select Count(*) from Orders").toLongLong();
            if (now < standing)
                note(after, {QStringLiteral("orders lost")});
            standing = now;
            QVERIFY(!reference.runDrill({"--until", QString::number(standing)}).isEmpty());
            if (killed.contents() != reference.contents())
                note(after, {QStringLiteral("not the shop that posted the committed orders")});
        }
        QVERIFY2(standing > 50, "the drill hardly posted between the kills");
        QVERIFY2(inconsistencies_.size() == before, qPrintable(inconsistencies_.join('\n')));
    }

    // The settlement drill is killed at random moments while it posts unpaid orders and settles them
    // several at a time, in cash and with tickets. After each kill every settlement is whole or absent
    // and the figures are what the committed rows add up to; the drill then goes on to the end of the
    // settlement it was in, and the shop equals one that was never killed.
    void killedSettlementsAreAllOrNothing() {
        DrillShop killed, reference;
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("kill moments from seed %u", seed);
        QRandomGenerator moments(seed);
        const int before = inconsistencies_.size();
        const auto settled = [](DrillShop& shop) {
            return shop.scalar("Select Count(distinct Memo) from Orders where SettleStatus = '1'")
                .toLongLong();
        };
        qlonglong standing = 0;
        for (int kill = 0; kill < 20; ++kill) {
            const auto drill = killed.startDrill({"--settle", "1000000000"});
            QVERIFY2(killSomewhere(*drill, moments), "the endless drill ended");
            ++settlementKills_;

            const QString after = QStringLiteral("settlement kill %1").arg(kill + 1);
            note(after, killed.brokenInvariants());
            const qlonglong now = settled(killed);
            if (now < standing)
                note(after, {QStringLiteral("settlements lost")});
            const QString next = QString::number(now + 1);
            QVERIFY(!killed.runDrill({"--settle", next}).isEmpty());
            QVERIFY(!reference.runDrill({"--settle", next}).isEmpty());
            standing = settled(killed);
            if (killed.contents() != reference.contents())
                note(after, {QStringLiteral("not the shop of the same settlements never killed")});
        }
        QVERIFY2(standing > 20, "the drill hardly settled between the kills");
        QCOMPARE(killed.scalar("Select Count(*) from Orders where Memo like '结%票' and SettleStatus = '1'")
                         .toInt() > 0,
                 true);
        QVERIFY2(inconsistencies_.size() == before, qPrintable(inconsistencies_.join('\n')));
    }

    // The import drill is killed at random moments while it registers customers in batches. After each
    // kill every stored customer of the sheet stands whole, as its row has it, nothing refused is
    // stored, every row the report showed as added is stored and none it showed as failed, and the
    // customers' figures are untouched.
    void killedImportsLeaveWholeRowsAndKeepWhatTheyReported() {
        DrillShop shop;
        shop.query(
            "CREATE TRIGGER refuse BEFORE INSERT ON CustProductInfo WHEN NEW.ProductName = '拒收' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const int rows = 12000;
        const QString workbook = importWorkbook(shop, rows);
        const QString program = QStringLiteral(IMPORT_DRILL_PROGRAM);
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("kill moments from seed %u", seed);
        QRandomGenerator moments(seed);
        const int before = inconsistencies_.size();
        const auto brokenRows = [&] {
            QStringList broken = shop.brokenInvariants();
            const auto none = [&](const char* what, const QString& sql) {
                if (const QString found = shop.scalar(sql); found != QLatin1String("0"))
                    broken << QStringLiteral("%1: %2").arg(QLatin1String(what), found);
            };
            none("customers without their one price line",
                 "Select Count(*) from CustInfo c where CustID like 'I%' and (Select Count(*) from "
                 "CustProductInfo p where p.CustID = c.CustID and p.ProductName = '纯净水' and p.Price = "
                 "Cast(substr(c.CustID, 2) AS integer) % 50 + 0.5) <> 1 or (Select Count(*) from "
                 "CustProductInfo p where p.CustID = c.CustID) <> 1");
            none("customers not as their row",
                 "Select Count(*) from CustInfo where CustID like 'I%' and CustName <> '客户' || "
                 "substr(CustID, 2)");
            none("price lines without their customer",
                 "Select Count(*) from CustProductInfo p where not exists (Select 1 from CustInfo c where "
                 "c.CustID = p.CustID)");
            none("refused rows stored",
                 "Select Count(*) from CustInfo where CustID like 'I%' and (Cast(substr(CustID, 2) AS "
                 "integer) % 89 = 0 or Cast(substr(CustID, 2) AS integer) % 83 = 0)");
            none("figures of imported customers",
                 "Select Count(*) from CustInfo where CustID like 'I%' and (UnPayAmt <> 0 or TicketCount <> "
                 "0 or OweBucketCount <> 0 or RentBucketCount <> 0)");
            none("deposits of imported customers",
                 "Select Count(*) from CustMortInfo where CustID like 'I%'");
            return broken;
        };
        bool finished = false;
        qlonglong stored = 0;
        while (importKills_ < 12 && !finished) {
            const auto drill = shop.startDrill({workbook}, program);
            QVERIFY2(waitForReady(*drill), drill->readAllStandardError().constData());
            // Its first report line shows the import under way, past reading the workbook.
            while (!drill->canReadLine())
                QVERIFY2(drill->waitForReadyRead(30000), drill->readAllStandardError().constData());
            // Waiting reads the drill's output, so that it never blocks on a full pipe.
            finished = drill->waitForFinished(moments.bounded(1, 250));
            if (!finished) {
                drill->kill();
                ++importKills_;
                QVERIFY(drill->waitForFinished(10000));
            }
            const QString after = QStringLiteral("import kill %1").arg(importKills_);
            QStringList broken = brokenRows();
            const QByteArray output = drill->readAllStandardOutput();
            for (int r : reportedAdded(output)) {
                if (!storable(r))
                    broken << QStringLiteral("row %1 reported as added").arg(r);
                else if (shop.scalar(
                             QStringLiteral("Select Count(*) from CustInfo where CustID = 'I%1'").arg(r)) !=
                         QLatin1String("1"))
                    broken << QStringLiteral("row %1 reported as added is not stored").arg(r);
            }
            // A repeated row names the customer of the row before it, which may well be stored.
            for (int r : reportedFailed(output))
                if (storable(r) ||
                    (sourceRow(r) == r &&
                     shop.scalar(
                         QStringLiteral("Select Count(*) from CustInfo where CustID = 'I%1'").arg(r)) !=
                         QLatin1String("0")))
                    broken << QStringLiteral("row %1 reported as failed").arg(r);
            note(after, broken);
            const qlonglong now =
                shop.scalar("Select Count(*) from CustInfo where CustID like 'I%'").toLongLong();
            if (now < stored)
                note(after, {QStringLiteral("customers lost")});
            stored = now;
        }
        QVERIFY2(importKills_ >= 3, "the import ended before it could be killed");
        QVERIFY2(stored > 0, "the import stored nothing between the kills");

        // A run to its end stores every row that can be stored and reports every row.
        const QString last = shop.runDrill({workbook}, program);
        QVERIFY(last.endsWith("done\n"));
        QCOMPARE(last.count("\n") - 2, rows);
        note(QStringLiteral("the import's last run"), brokenRows());
        int wanted = 0;
        for (int r = 2; r <= rows + 1; ++r)
            wanted += storable(r);
        QCOMPARE(shop.scalar("Select Count(*) from CustInfo where CustID like 'I%'").toInt(), wanted);
        QVERIFY2(inconsistencies_.size() == before, qPrintable(inconsistencies_.join('\n')));
    }

    void twoWritersReadBackTheirOwnNumbers() {
        DrillShop shop;
        QVERIFY(!shop.runDrill({"--until", "0"}).isEmpty());
        const auto first = shop.startDrill({"--until", "400"});
        const auto second = shop.startDrill({"--until", "400"});
        for (QProcess* drill : {first.get(), second.get()}) {
            QVERIFY(drill->waitForFinished(120000));
            QCOMPARE(drill->exitCode(), 0);
            const QByteArray output = drill->readAllStandardOutput();
            const int posted = output.mid(output.indexOf("posted ") + 7).split(' ').value(0).toInt();
            QVERIFY2(posted > 0, output.constData());
        }
        const int orders = shop.scalar("Select Count(*) from Orders").toInt();
        QVERIFY(orders >= 400 && orders <= 401);
        QCOMPARE(shop.scalar("Select Count(*) from CostInfo").toInt(), orders);
        QCOMPARE(shop.scalar("Select Count(distinct CostID) from Orders").toInt(), orders);
        QCOMPARE(shop.brokenInvariants(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestPostingDrill)
#include "tst_postingdrill.moc"
