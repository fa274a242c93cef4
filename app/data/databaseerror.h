#pragma once

#include <QString>
#include <stdexcept>

// A statement the database rejected, or a trace line that could not be written. Carries the
// database's own text, which the last-resort handler shows.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text, const QString& sqlState = QString())
        : std::runtime_error(text.toStdString()), text_(text), sqlState_(sqlState) {}
    const QString& text() const { return text_; }
    // The five-character state of the driver's first diagnostic; empty when there was none.
    const QString& sqlState() const { return sqlState_; }

private:
    QString text_;
    QString sqlState_;
};
