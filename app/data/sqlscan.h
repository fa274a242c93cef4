#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

// A character that may belong to a name or a number in a statement.
bool IsSqlNameChar(QChar c);

// Whether the word stands at `at` on its own, in any case.
bool IsSqlWordAt(const QString& text, qsizetype at, QLatin1String word);

// Steps through a statement's text character by character, passing over quoted texts, quoted names and
// everything between brackets: what remains is the statement's own top level.
class TopLevelScanner {
public:
    explicit TopLevelScanner(const QString& text) : text_(text) {}

    // Moves to the next character at top level; false at the end of the text.
    bool next();
    qsizetype position() const { return at_; }
    QChar current() const { return text_.at(at_); }
    bool atWord(QLatin1String word) const { return IsSqlWordAt(text_, at_, word); }

private:
    const QString& text_;
    qsizetype at_ = -1;
    int depth_ = 0;
};

// The parts of a text between its top-level commas.
QStringList SplitTopLevel(const QString& text);

// Where the word stands first at top level; the end of the text when it does not.
qsizetype FindTopLevelWord(const QString& text, QLatin1String word);
