#pragma once

#include <QString>
#include <stdexcept>

// A statement the database rejected, or a trace line that could not be written. Carries the
// database's own text, which the last-resort handler shows.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};
