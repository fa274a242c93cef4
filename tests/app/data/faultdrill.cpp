#include "faultdrill.h"

#include <sqlite3.h>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <climits>
#include <stdexcept>

#include "data/statementfault.h"
#include "scriptedmessages.h"
#include "testdatabase.h"

namespace {

const char* const ShopTables[] = {"CustInfo", "Orders",   "ProductInfo",  "CustProductInfo", "CustMortInfo",
                                  "CostInfo", "CallInfo", "EmployeeInfo", "UserInfo",        "LogInfo"};

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void copyDatabase(sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        check(SQLITE_ERROR, to, "backup");
    const int stepped = sqlite3_backup_step(backup, -1);
    check(sqlite3_backup_finish(backup), to, "backup");
    check(stepped, to, "backup");
}

// The database file's content, kept in memory so that the drill can put it back after every save.
class DatabaseImage {
public:
    explicit DatabaseImage(const QString& path) : path_(path.toUtf8()) {
        check(sqlite3_open(":memory:", &memory_), memory_, "memory database");
        withFile([this](sqlite3* file) { copyDatabase(memory_, file); });
    }
    ~DatabaseImage() { sqlite3_close(memory_); }
    DatabaseImage(const DatabaseImage&) = delete;
    DatabaseImage& operator=(const DatabaseImage&) = delete;

    // The program's connection holds no transaction in between: its next statement reads the file anew.
    void restore() {
        withFile([this](sqlite3* file) { copyDatabase(file, memory_); });
    }

private:
    template <typename F>
    void withFile(F action) {
        sqlite3* file = nullptr;
        const int rc = sqlite3_open_v2(path_.constData(), &file, SQLITE_OPEN_READWRITE, nullptr);
        try {
            check(rc, file, "database file");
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

bool showedFault(const ScriptedMessages& messages) {
    for (const ScriptedMessages::Shown& shown : messages.shown)
        if (shown.text.contains(StatementFault::FaultText))
            return true;
    return false;
}

}  // namespace

QString DrillTally::summary() const {
    return QStringLiteral(
               "drill fault-at-every-statement: tried %1 roads, %2 statements faulted; "
               "inconsistencies: %3")
        .arg(roads)
        .arg(statements)
        .arg(inconsistencies);
}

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
    DatabaseImage image(db.databasePath());
    int found = 0;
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
        StatementFault::arm(INT_MAX);
        attempt.save();
        statements = INT_MAX - StatementFault::remaining();
        StatementFault::disarm();
        after = TablesSnapshot(db);
        if (!attempt.saidSaved() || after == before) {
            inconsistency(0, QStringLiteral("the save without a fault did not store: ") +
                                 messages.texts().join(QLatin1Char('/')));
            tally.inconsistencies += found;
            return;
        }
    }
    image.restore();

    for (int n = 1; n <= statements; ++n) {
        DrillSave attempt = open();
        if (!attempt.saidNotSaved)
            attempt.saidNotSaved = [&messages] { return showedFault(messages); };
        const QStringList typed = attempt.window ? TypedValues(*attempt.window) : QStringList();
        if (TablesSnapshot(db) != before)
            inconsistency(n, QStringLiteral("the window opened on other tables than counted"));
        messages.shown.clear();
        StatementFault::arm(n);
        attempt.save();
        const bool struck = StatementFault::struck();
        StatementFault::disarm();
        const QStringList tables = TablesSnapshot(db);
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
            messages.shown.clear();
            attempt.save();
            if (!attempt.saidSaved() || TablesSnapshot(db) != after)
                inconsistency(n, QStringLiteral("the next save did not store what was typed: ") +
                                     messages.texts().join(QLatin1Char('/')));
        }
        attempt = DrillSave();
        image.restore();
    }
    qInfo("%s: %d statements faulted, inconsistencies: %d", qPrintable(road), statements, found);
    ++tally.roads;
    tally.statements += statements;
    tally.inconsistencies += found;
}
