#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class ScriptedMessages;
class TestDatabase;

// One save through a window, set up afresh for every statement the drill makes fail.
struct DrillSave {
    // The window whose typed values must stay after a failed save; none where nothing is typed.
    QWidget* window = nullptr;
    // The operator's click that saves.
    std::function<void()> save;
    // The window took the save as done.
    std::function<bool()> saidSaved;
    // The window told the operator that nothing was saved; by default, a message carried the failure.
    std::function<bool()> saidNotSaved;
    // Owns the window and what it needs while the drill runs.
    std::shared_ptr<void> keep;
};

// What the drills found, over every road.
struct DrillTally {
    int roads = 0;
    int statements = 0;
    int inconsistencies = 0;
    QString summary() const;
};

// Every row of the shop's ten tables, as text.
QStringList TablesSnapshot(TestDatabase& db);

// The values of a window's named input controls, as text: what the operator typed.
QStringList TypedValues(QWidget& window);

// Runs one road: counts the statements of a save, then makes each of them fail in turn. After a fault
// the tables must equal their state when the save began and the window must say so and keep what was typed,
// and the next save must store what was typed; or, for a fault after the commit, the tables must hold
// the whole save and the window must say it was saved. Anything else counts as an inconsistency, with
// a warning naming the road and the statement. The database is set back after every save, to its state
// before the window opened.
void DrillRoad(TestDatabase& db, ScriptedMessages& messages, const QString& road,
               const std::function<DrillSave()>& open, DrillTally& tally);
