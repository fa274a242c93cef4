#pragma once

#include <QString>
#include <QStringList>

// The manual pages the help window shows: the program's and korvane-initdb's, which restores copies.
namespace manual {

QStringList PageNames();

// A manual page as plain text: section names as headings, paragraphs as one line each (the window
// wraps them), the tags of a tagged list on lines of their own, preformatted lines as written.
QString ManPageText(const QString& roff);

// Reads name.1.gz (as installed) or name.1 (as in a build tree) from the folder. False, with the
// reason, when neither can be read.
bool ReadManPage(const QString& folder, const QString& name, QString* text, QString* error);

}  // namespace manual
