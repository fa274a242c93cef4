/*
 * Drills every save path (`WriteRoads`) under two obstacles: another process holding a write
 * transaction, and a database file that cannot grow. `drill` opens each window, remembers what was
 * typed, imposes the obstacle and snapshots every table. It then saves and checks the message, the
 * tables and the typed text. Finally it lifts the obstacle and saves again, which must now store.
 * `Obstacle` subclasses own the set-up and take-down, and each gives the database text the message
 * must contain. `initTestCase` shortens the busy wait first, so a locked save fails quickly.
 */
#include <sqlite3.h>

#include <QProcess>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <string_view>

#include "data/databaseerror.h"
#include "data/schema/catalogue.h"
#include "data/sqltext.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "writeroads.h"

namespace {

// Every row of every table, through the program's own connection: reading must work throughout.
QStringList everything(TestDatabase& db) {
    // Each table's name is followed by its sorted rows, so comparing two results compares the
    // whole content table by table.
    QStringList rows;
    for (const schema::Table& table : schema::Tables())
        rows << QLatin1String(table.name)
             << db.sortedRows(QStringLiteral("Select * from ") + QLatin1String(table.name));
    return rows;
}

// What keeps a save from being stored, and how it ends.
class Obstacle {
public:
    virtual ~Obstacle() = default;
    // Called after the window is open and before the save. `lift` undoes it before the second
    // save.
    virtual void impose(TestDatabase& db) = 0;
    virtual void lift(TestDatabase& db) = 0;
    // The database's reason, which the operator's message must give.
    virtual QString reason() const = 0;
};

// Another counter holds a write transaction, longer than this connection waits for it.
class OtherWriter : public Obstacle {
public:
    // The child must print "holding" within 30 s, which shows it has the write transaction before
    // any save is tried.
    void impose(TestDatabase&) override {
        holder_ = std::make_unique<QProcess>();
        holder_->start(QStringLiteral(DRILL_PROGRAM), {QStringLiteral("--hold")});
        if (!holder_->waitForReadyRead(30000) || holder_->readLine().trimmed() != "holding")
            qFatal("the other writer holds nothing: %s", holder_->readAllStandardError().constData());
    }
    void lift(TestDatabase&) override {
        // A newline and a closed input tell the child to let go. It must then exit with 0 within
        // 30 s.
        holder_->write("\n");
        holder_->closeWriteChannel();
        if (!holder_->waitForFinished(30000) || holder_->exitCode() != 0)
            qFatal("the other writer did not let go");
        holder_.reset();
    }
    // This is SQLite's message text for a busy database.
    QString reason() const override { return QStringLiteral("database is locked"); }

private:
    std::unique_ptr<QProcess> holder_;
};

// The database may grow by one page and no more, and the room the file has is taken, table by table,
// by rows of no meaning (numbers 0, texts "~<n>"), so that any save that needs room finds none.
class FullDisk : public Obstacle {
public:
    void impose(TestDatabase& db) override {
        const QString pages = db.scalar(QStringLiteral("PRAGMA page_count"));
        // One page of slack: with 40 pages the limit becomes 41.
        limit_ = pages.toLongLong() + 1;
        // `max_page_count` applies per connection, so both the program's connection and the
        // filling connection get the same limit.
        db.dm().ExecSql(QStringLiteral("PRAGMA max_page_count = %1").arg(limit_));
        sqlite3* filler = nullptr;
        if (sqlite3_open(QFile::encodeName(db.databasePath()).constData(), &filler) != SQLITE_OK)
            qFatal("cannot open the shop");
        sqlite3_exec(filler, qPrintable(QStringLiteral("PRAGMA max_page_count = %1").arg(limit_)), nullptr,
                     nullptr, nullptr);
        // Turning sync off only speeds up the many filler inserts.
        sqlite3_exec(filler, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        for (const schema::Table& table : schema::Tables()) {
            sqlite3_int64 lastFiller = 0;
            // Rows go in until SQLite reports the file full. Any other error stops the run.
            for (int n = 1;; ++n) {
                const int rc =
                    sqlite3_exec(filler, fillerRow(table, n).toUtf8().constData(), nullptr, nullptr, nullptr);
                if (rc == SQLITE_FULL)
                    break;
                if (rc != SQLITE_OK)
                    qFatal("cannot fill %s: %s", table.name, sqlite3_errmsg(filler));
                // The rowid of the last row that fitted is the one grown afterwards.
                lastFiller = sqlite3_last_insert_rowid(filler);
            }
            // The last filler grows as far as its page takes it: a save that adds a byte finds no room.
            if (lastFiller)
                fillToTheBrim(filler, table, lastFiller);
        }
        sqlite3_close(filler);
    }
    void lift(TestDatabase& db) override {
        // Only the program's connection is raised, to SQLite's largest page count, and the filler
        // rows stay.
        db.dm().ExecSql(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    }
    QString reason() const override { return QStringLiteral("database or disk is full"); }

private:
    // Auto-number columns are left to the database. Every other value depends on `n`, so each
    // filler row differs from the previous ones.
    static QString fillerRow(const schema::Table& table, int n) {
        QStringList columns, values;
        for (const schema::Column& column : table.columns) {
            if (column.autoNumber)
                continue;
            columns << QLatin1String(column.name);
            switch (column.kind) {
                case FieldKind::Text:
                case FieldKind::LongText:
                    values << QuotedStr(QStringLiteral("~%1").arg(n));
                    break;
                case FieldKind::Date:
                    values << QStringLiteral("'2000-01-01 00:00:00'");
                    break;
                case FieldKind::YesNo:
                    values << QStringLiteral("0");
                    break;
                default:
                    values << QString::number(n);
            }
        }
        return QStringLiteral("Insert into %1(%2) Values(%3)")
            .arg(QLatin1String(table.name), columns.join(','), values.join(','));
    }

    static void fillToTheBrim(sqlite3* filler, const schema::Table& table, sqlite3_int64 row) {
        // Ends with the last `LongText` column if there is one, and otherwise the first `Text`
        // column that is not part of the key.
        const schema::Column* grown = nullptr;
        for (const schema::Column& column : table.columns)
            if (column.kind == FieldKind::LongText ||
                (!grown && column.kind == FieldKind::Text &&
                 std::find(table.key.begin(), table.key.end(), std::string_view(column.name)) ==
                     table.key.end()))
                grown = &column;
        // With no such column the table stays as the inserts left it.
        if (!grown)
            return;
        // SQLite's `printf('%.*c', n, 'x')` repeats 'x' n times.
        const auto update = [&](int length) {
            return QStringLiteral("Update %1 Set %2 = printf('%.*c', %3, 'x') where rowid = %4")
                .arg(QLatin1String(table.name), QLatin1String(grown->name), QString::number(length),
                     QString::number(row))
                .toUtf8();
        };
        // Binary search: the length `fits` is known to fit and `fails` to overflow. For example
        // 32768 is tried first, then 16384 or 49152, until the two differ by one.
        int fits = 0, fails = 1 << 16;
        while (fails - fits > 1) {
            const int length = (fits + fails) / 2;
            const int rc = sqlite3_exec(filler, update(length).constData(), nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                fits = length;
            else if (rc == SQLITE_FULL)
                fails = length;
            else
                qFatal("cannot grow %s: %s", table.name, sqlite3_errmsg(filler));
        }
        // A failed update leaves the row as it was, so the largest fitting length is written once
        // more. When none fitted, `fits` is 0 and the column becomes empty.
        if (sqlite3_exec(filler, update(fits).constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("cannot grow %s: %s", table.name, sqlite3_errmsg(filler));
    }

    qlonglong limit_ = 0;
};

}  // namespace

class TestWriteDrills : public QObject {
    Q_OBJECT

    // Saves through every window while the obstacle stands: the save must fail with a message that
    // gives the reason, store nothing and keep what was typed; once the obstacle is gone the same save
    // must succeed. Prints the drill's summary line; returns what went wrong.
    QStringList drill(const char* name, Obstacle& obstacle, bool deletionsPass) {
        // The set counts distinct windows, since several saves can go through one window.
        QStringList wrong;
        QSet<QString> windows;
        for (const WriteRoad& road : WriteRoads()) {
            windows << road.window;
            const auto broke = [&](const QString& what) {
                wrong << road.window + QLatin1Char(' ') + road.save + QStringLiteral(": ") + what;
            };
            ScriptedMessagesGuard msgs;
            const std::unique_ptr<OpenWindow> window = road.open();
            TestDatabase& db = window->db();
            // The typed text is taken before the obstacle, so the check compares against what the
            // operator entered.
            const QString typed = window->typed();
            obstacle.impose(db);
            // The snapshot is taken after `impose`, so filler rows belong to the expected content.
            const QStringList before = everything(db);
            window->save(*msgs);
            QStringList told;
            // Questions are excluded: only messages that tell the operator something count.
            for (const ScriptedMessages::Shown& shown : msgs->shown)
                if (shown.kind != QLatin1String("question"))
                    told << shown.text;
            // Under a full disk, roads that need no room, such as deletions, must store with no
            // message at all.
            const bool passes = deletionsPass && !road.needsRoom;
            if (passes) {
                if (!told.isEmpty() || !window->stored())
                    broke(QStringLiteral("a save that needs no room was not stored: ") + told.join(' '));
            } else {
                if (told.size() != 1 || !told.first().contains(obstacle.reason()))
                    broke(QStringLiteral("told: ") + told.join(QStringLiteral(" / ")));
                if (everything(db) != before)
                    broke(QStringLiteral("something was stored"));
                if (window->typed() != typed)
                    broke(QStringLiteral("the window lost what was typed: ") + window->typed());
            }
            // No transaction may stay open, whether the save passed or failed.
            if (db.dm().InTransaction())
                broke(QStringLiteral("a transaction was left open"));
            obstacle.lift(db);
            // A road that already stored has nothing to try again.
            if (passes)
                continue;
            // Cleared so the second save is judged by its own messages only.
            msgs->shown.clear();
            window->save(*msgs);
            QStringList toldAfter;
            for (const ScriptedMessages::Shown& shown : msgs->shown)
                if (shown.kind != QLatin1String("question"))
                    toldAfter << shown.text;
            if (!toldAfter.isEmpty() || !window->stored())
                broke(QStringLiteral("the next save was not stored: ") +
                      toldAfter.join(QStringLiteral(" / ")));
        }
        qInfo("drill %s: tried %d saves in %lld windows; inconsistencies: %lld", name,
              int(WriteRoads().size()), qlonglong(windows.size()), qlonglong(wrong.size()));
        return wrong;
    }

private slots:
    // The drill's own short wait for another writer; the shop's connections keep theirs.
    void initTestCase() { TestDatabase::setBusyTimeout(100); }

    void busyDatabase() {
        OtherWriter other;
        // A held write lock must stop every road, deletions included.
        const QStringList wrong = drill("busy-database", other, false);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    void fullDisk() {
        FullDisk full;
        // Here deletions, and any other road marked as needing no room, must pass.
        const QStringList wrong = drill("full-disk", full, true);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }
};

QTEST_MAIN(TestWriteDrills)
#include "tst_writedrills.moc"
