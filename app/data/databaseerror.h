#pragma once

#include <QString>
#include <stdexcept>

// A statement the database rejected, or a trace line that could not be written. Carries the
// database's own text, which the last-resort handler shows.
class DatabaseError : public std::runtime_error {
public:
    // What became of the connection to a server when the statement failed.
    enum class Connection {
        Kept,
        // Lost, and open again: whatever ran in the lost transaction was never committed, and may run again.
        Lost,
        // Lost, and the server did not come back in time: nothing more was stored.
        ServerAway,
        // Lost during a commit, and the server could not say whether the commit happened.
        OutcomeUnknown,
    };

    explicit DatabaseError(const QString& text, const QString& sqlState = QString(),
                           Connection connection = Connection::Kept)
        : std::runtime_error(text.toStdString()), text_(text), sqlState_(sqlState), connection_(connection) {}
    const QString& text() const { return text_; }
    // The five-character state of the driver's first diagnostic; empty when there was none.
    const QString& sqlState() const { return sqlState_; }
    Connection connection() const { return connection_; }

private:
    QString text_;
    QString sqlState_;
    Connection connection_;
};
