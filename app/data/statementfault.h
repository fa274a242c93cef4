#pragma once

#include <QString>
#include <functional>

// Test hook: makes a chosen statement fail as one the database rejects, so that drills can show that
// every save leaves nothing half-written whichever of its statements fails. Off unless armed; when off,
// a statement pays one comparison.
//
// Counted are the statements the data module sends to the engine: every query and update, the begin of
// a transaction and its commit, but not a rollback, which is how a failure is undone.
class StatementFault {
public:
    // The text of the error the faulted statement throws.
    static const QString FaultText;

    // Makes the n-th statement from now fail (n >= 1); 0 switches the fault off, and a lost commit answer
    // too.
    static void arm(int n);
    static void disarm() { arm(0); }
    // Statements still to run before the fault; 0 when it is off or has struck.
    static int remaining() { return countdown_; }
    // True once the armed fault has struck; arming again clears it.
    static bool struck() { return struck_; }

    // What strikes at the armed statement instead of the error: something done to the connection (a
    // drill ends the server session), after which the statement runs and meets what was done. Empty
    // restores the error.
    static void setStrike(std::function<void()> strike) { strike_ = std::move(strike); }
    // Makes the answer of the next commit that the server carried out get lost, as when the connection
    // breaks just after the server committed: the strike runs after that commit, and the data module
    // goes on as if the commit had failed with the connection.
    static void loseNextCommitAnswer() { loseCommitAnswer_ = true; }

    // Called by the data module before each counted statement; throws DatabaseError at the armed one.
    static void beforeStatement() {
        if (countdown_ > 0)
            countDown();
    }
    // Called by the data module after a commit the server carried out; true when its answer is to be lost.
    static bool commitAnswerLost();

private:
    static void countDown();

    static inline int countdown_ = 0;
    static inline bool struck_ = false;
    static inline bool loseCommitAnswer_ = false;
    static inline std::function<void()> strike_;
};
