/*
 * Drives one save through a fault at every statement in turn and checks that each outcome is
 * whole: either nothing is stored, with the window saying so and keeping what was typed, or
 * exactly what an unfaulted save stores. DrillRoad first runs the save once without a fault to
 * count its statements and snapshot the tables before and after. It then repeats the save with
 * StatementFault armed at statement n for each n, restoring the tables from a DatabaseImage after
 * every run. For a file database the image is a SQLite backup held in memory; on a server it is a
 * set of copy tables plus saved sequence values, and StrikeScope makes each fault end the
 * connection.
 */
#include "faultdrill.h"

#include <sqlite3.h>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <climits>
#include <memory>
#include <stdexcept>

#include "data/serversetup.h"
#include "data/statementfault.h"
#include "scriptedmessages.h"
#include "serversessions.h"
#include "testdatabase.h"

namespace {

// The tables that are snapshotted, copied and restored; their order is also the order of
// TablesSnapshot's output.
const char* const ShopTables[] = {"CustInfo", "Orders",   "ProductInfo",  "CustProductInfo", "CustMortInfo",
                                  "CostInfo", "CallInfo", "EmployeeInfo", "UserInfo",        "LogInfo"};

// SQLITE_DONE also passes, because a backup step that copied everything returns it; when there is
// no handle, the message comes from the code alone.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void copyDatabase(sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        check(SQLITE_ERROR, to, "backup");
    // -1 copies every page in one step.
    const int stepped = sqlite3_backup_step(backup, -1);
    // finish runs before the step's result is checked, so the backup object is always released; an
    // error from finish is reported first.
    check(sqlite3_backup_finish(backup), to, "backup");
    check(stepped, to, "backup");
}

// The shop's tables as they stood, put back after every save.
class DatabaseImage {
public:
    virtual ~DatabaseImage() = default;
    virtual void restore() = 0;
    // After a transaction was lost with its connection: the numbers it drew are drawn again by the
    // save's run on the new connection, so that the run stores the very rows of the save without a fault.
    virtual void rewindNumbers() {}
};

// The database file's content, kept in memory.
class FileImage : public DatabaseImage {
public:
    explicit FileImage(const QString& path) : path_(path.toUtf8()) {
        // The in-memory copy lives as long as the object and is closed by the destructor.
        check(sqlite3_open(":memory:", &memory_), memory_, "memory database");
        withFile([this](sqlite3* file) { copyDatabase(memory_, file); });
    }
    ~FileImage() override { sqlite3_close(memory_); }
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    // The program's connection holds no transaction in between: its next statement reads the file anew.
    void restore() override {
        withFile([this](sqlite3* file) { copyDatabase(file, memory_); });
    }

private:
    template <typename F>
    void withFile(F action) {
        sqlite3* file = nullptr;
        // Opens read-write without create, so a missing file is an error rather than a new empty
        // database.
        const int rc = sqlite3_open_v2(path_.constData(), &file, SQLITE_OPEN_READWRITE, nullptr);
        // The handle is closed on failure too, since open can return a handle even when it fails.
        try {
            check(rc, file, "database file");
            // Waits up to 5 seconds for a lock held by another connection instead of failing at
            // once.
            sqlite3_busy_timeout(file, 5000);
            action(file);
        } catch (...) {
            sqlite3_close(file);
            throw;
        }
        sqlite3_close(file);
    }

    QByteArray path_;
    sqlite3* memory_ = nullptr;
};

// The server's tables and their numbers, copied into tables beside them.
class ServerImage : public DatabaseImage {
public:
    ServerImage() {
        // Each table is copied into drill_image_<name>, replacing any copy already there, and each
        // sequence's last value in the current schema is saved beside them.
        QStringList statements;
        for (const char* table : ShopTables)
            statements << QStringLiteral("DROP TABLE IF EXISTS drill_image_%1").arg(QLatin1String(table))
                       << QStringLiteral("CREATE TABLE drill_image_%1 AS SELECT * FROM %1")
                              .arg(QLatin1String(table));
        statements << QStringLiteral("DROP TABLE IF EXISTS drill_image_numbers")
                   << QStringLiteral(
                          "CREATE TABLE drill_image_numbers AS SELECT sequencename, last_value FROM "
                          "pg_sequences WHERE schemaname = current_schema()");
        run(statements);
    }

    void restore() override {
        QStringList tables;
        for (const char* table : ShopTables)
            tables << QLatin1String(table);
        // A single TRUNCATE empties all the tables together, so rows that refer to each other need
        // not be removed in any order.
        QStringList statements{QStringLiteral("TRUNCATE ") + tables.join(QStringLiteral(", "))};
        // OVERRIDING SYSTEM VALUE lets identity columns take the saved values instead of drawing
        // new ones.
        for (const QString& table : tables)
            statements << QStringLiteral(
                              "INSERT INTO %1 OVERRIDING SYSTEM VALUE SELECT * FROM drill_image_%1")
                              .arg(table);
        // The numbers are rewound after the rows are back, so each column's max is read from the
        // restored rows.
        statements << RewindNumbers;
        run(statements);
    }

    // For each sequence owned by a column (pg_depend 'a' or 'i'), the sequence is set to the
    // larger of its saved last value and the column's max. A saved 40 with rows up to 38 sets 40,
    // so the next draw is 41; a saved 40 with a row of 42 sets 42; if both are zero, the sequence
    // is restarted.
    void rewindNumbers() override { run({RewindNumbers}); }

private:
    // Each number back to where the image had it, or to the highest one stored since.
    static inline const QString RewindNumbers = QStringLiteral(
        "DO $d$ DECLARE s record; top bigint; BEGIN "
        "FOR s IN SELECT n.sequencename, n.last_value, t.relname AS tab, a.attname AS col "
        "FROM drill_image_numbers n JOIN pg_class sc ON sc.relname = n.sequencename AND sc.relkind = 'S' "
        "JOIN pg_depend d ON d.objid = sc.oid AND d.deptype IN ('a', 'i') "
        "JOIN pg_class t ON t.oid = d.refobjid "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.refobjsubid LOOP "
        "EXECUTE format('SELECT max(%I) FROM %I', s.col, s.tab) INTO top; "
        "top := greatest(coalesce(s.last_value, 0), coalesce(top, 0)); "
        "IF top = 0 THEN EXECUTE format('ALTER SEQUENCE %I RESTART', s.sequencename); "
        "ELSE PERFORM setval(quote_ident(s.sequencename), top); END IF; END LOOP; END $d$");

    static void run(const QStringList& statements) {
        // Any failure throws with the server's error text, which ends the drill.
        QString error;
        if (!databasesetup::RunOnServer(TestDatabase::serverConnection(), statements, &error))
            throw std::runtime_error(error.toStdString());
    }
};

std::unique_ptr<DatabaseImage> ImageOf(TestDatabase& db) {
    if (TestDatabase::onServer())
        return std::make_unique<ServerImage>();
    return std::make_unique<FileImage>(db.databasePath());
}

bool showedFault(const ScriptedMessages& messages) {
    // On a server the fault ends the connection, so any message shown counts; on a file, only a
    // message containing the fault's own text counts.
    if (TestDatabase::onServer())
        return !messages.shown.empty();
    for (const ScriptedMessages::Shown& shown : messages.shown)
        if (shown.text.contains(StatementFault::FaultText))
            return true;
    return false;
}

class StrikeScope {
public:
    // Only on a server does each strike end the current session and rewind the numbers. The lambda
    // holds the image by reference, so the image must outlive this scope.
    explicit StrikeScope(DatabaseImage& image) {
        if (TestDatabase::onServer())
            StatementFault::setStrike([&image] {
                serversessions::EndCurrentSession();
                image.rewindNumbers();
            });
    }
    // Clearing the strike here stops it from firing after the road ends.
    ~StrikeScope() { StatementFault::setStrike({}); }
    StrikeScope(const StrikeScope&) = delete;
    StrikeScope& operator=(const StrikeScope&) = delete;
};

}  // namespace

QString DrillTally::summary() const {
    return QStringLiteral("drill %1: tried %2 roads, %3 statements faulted; inconsistencies: %4")
        .arg(TestDatabase::onServer() ? QStringLiteral("connection-killed-at-every-statement")
                                      : QStringLiteral("fault-at-every-statement"))
        .arg(roads)
        .arg(statements)
        .arg(inconsistencies);
}

// Each table's rows come sorted under a [name] header, so the order rows are stored in does not
// affect the comparison.
QStringList TablesSnapshot(TestDatabase& db) {
    QStringList rows;
    for (const char* table : ShopTables) {
        rows << QStringLiteral("[%1]").arg(QLatin1String(table));
        rows << db.sortedRows(QStringLiteral("Select * from ") + QLatin1String(table));
    }
    return rows;
}

QStringList TypedValues(QWidget& window) {
    QStringList values;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // Unnamed controls and Qt's own qt_ children are skipped; each other control gives
        // name=value, with a check box or radio button giving 0 or 1.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            values << name + QLatin1Char('=') + edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            values << name + QLatin1Char('=') + combo->currentText();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
            values << name + QLatin1Char('=') + spin->text();
        else if (auto* check = qobject_cast<QCheckBox*>(control))
            values << name + QLatin1Char('=') + QString::number(check->isChecked());
        else if (auto* radio = qobject_cast<QRadioButton*>(control))
            values << name + QLatin1Char('=') + QString::number(radio->isChecked());
    }
    return values;
}

void DrillRoad(TestDatabase& db, ScriptedMessages& messages, const QString& road,
               const std::function<DrillSave()>& open, DrillTally& tally) {
    // The image is made before the StrikeScope, so it is destroyed after the strike that refers to
    // it.
    const std::unique_ptr<DatabaseImage> image = ImageOf(db);
    // On the server the statement is not refused: its connection is ended under it.
    StrikeScope strike(*image);
    int found = 0;
    // Each problem is counted for this road and logged with its statement number, using 0 for runs
    // outside the per-statement loop.
    const auto inconsistency = [&](int n, const QString& what) {
        ++found;
        qWarning("%s, statement %d: %s", qPrintable(road), n, qPrintable(what));
    };

    // The save once without a fault: how many statements it runs, the tables as the window found them
    // when the save began, and as the save left them.
    QStringList before;
    QStringList after;
    int statements = 0;
    {
        DrillSave attempt = open();
        before = TablesSnapshot(db);
        messages.shown.clear();
        // Armed at INT_MAX, no fault strikes, and the countdown shows how many statements ran: 7
        // statements leave INT_MAX - 7, which gives 7.
        StatementFault::arm(INT_MAX);
        attempt.save();
        statements = INT_MAX - StatementFault::remaining();
        StatementFault::disarm();
        after = TablesSnapshot(db);
        // A save that stores nothing leaves no result to compare the faulted runs against, so the
        // road ends here.
        if (!attempt.saidSaved() || after == before) {
            inconsistency(0, QStringLiteral("the save without a fault did not store: ") +
                                 messages.texts().join(QLatin1Char('/')));
            tally.inconsistencies += found;
            return;
        }
    }
    // Undoes the unfaulted save, so every faulted run starts from the same tables.
    image->restore();

    for (int n = 1; n <= statements; ++n) {
        DrillSave attempt = open();
        // Unless the road supplies its own test for a "not saved" report, the messages shown are
        // searched instead.
        if (!attempt.saidNotSaved)
            attempt.saidNotSaved = [&messages] { return showedFault(messages); };
        // What the window holds before saving, kept to check it is unchanged when nothing is
        // stored.
        const QStringList typed = attempt.window ? TypedValues(*attempt.window) : QStringList();
        if (TablesSnapshot(db) != before)
            inconsistency(n, QStringLiteral("the window opened on other tables than counted"));
        messages.shown.clear();
        // The fault strikes at the nth statement of this save.
        StatementFault::arm(n);
        attempt.save();
        const bool struck = StatementFault::struck();
        StatementFault::disarm();
        const QStringList tables = TablesSnapshot(db);
        // No strike means the save ran fewer statements than counted; tables equal to after mean
        // the fault came after the commit; tables differing from before are half-written;
        // otherwise nothing was stored.
        if (!struck) {
            inconsistency(n, QStringLiteral("the save ran fewer statements than counted"));
        } else if (tables == after) {
            // The fault came after the commit: the save stands, and the window must not deny it.
            if (!attempt.saidSaved())
                inconsistency(n, QStringLiteral("stored, yet the window says it was not saved"));
        } else if (tables != before) {
            inconsistency(n, QStringLiteral("half-written"));
        } else {
            if (attempt.saidSaved())
                inconsistency(n, QStringLiteral("nothing stored, yet the window says it was saved"));
            if (!attempt.saidNotSaved())
                inconsistency(n, QStringLiteral("nothing stored and nothing said: ") +
                                     messages.texts().join(QLatin1Char('/')));
            if (attempt.window && TypedValues(*attempt.window) != typed)
                inconsistency(n, QStringLiteral("what was typed is lost"));
            // The fault is already disarmed, so a second save from the same window must store
            // exactly what the unfaulted save stored.
            messages.shown.clear();
            attempt.save();
            if (!attempt.saidSaved() || TablesSnapshot(db) != after)
                inconsistency(n, QStringLiteral("the next save did not store what was typed: ") +
                                     messages.texts().join(QLatin1Char('/')));
        }
        // The attempt is ended before the tables are restored.
        attempt = DrillSave();
        image->restore();
    }
    if (TestDatabase::onServer()) {
        // The server committed, and its answer was lost with the connection: the save stands, once.
        DrillSave attempt = open();
        messages.shown.clear();
        // The commit goes through but its answer is lost; the save must then stand exactly once,
        // leaving the same tables as the unfaulted save.
        StatementFault::loseNextCommitAnswer();
        attempt.save();
        const bool lost = StatementFault::struck();
        StatementFault::disarm();
        if (!lost)
            inconsistency(0, QStringLiteral("the save committed nothing whose answer could be lost"));
        else if (TablesSnapshot(db) != after || !attempt.saidSaved())
            inconsistency(
                0, QStringLiteral("the commit's answer lost, and the save did not stand as saved once: ") +
                       messages.texts().join(QLatin1Char('/')));
        attempt = DrillSave();
        image->restore();
        // This run adds one to the count of faulted statements.
        ++statements;
    }
    qInfo("%s: %d statements faulted, inconsistencies: %d", qPrintable(road), statements, found);
    // The road's results are added into the shared tally.
    ++tally.roads;
    tally.statements += statements;
    tally.inconsistencies += found;
}
