#pragma once

#include <QString>

class QTextStream;

// The data folder of an installed program. Its first start copies the shipped INI files into it and
// creates the embedded database with the odbc.ini that names it; later starts find odbc.ini there
// and leave the folder as it is, so the program still never creates an INI file the operator removed.
namespace datafolder {

enum class Outcome { AlreadyReady, Created, Failed };

// Nothing happens when templates is empty (a build tree keeps its files beside the program).
Outcome Prepare(const QString& folder, const QString& templates, QString* error);

// What the operator reads once, after the first start made the folder.
QString CreatedMessage(const QString& folder);

// An installed program's folder is its user's alone: the folder and everything in it lose every right
// of group and others (an older version left them readable by every account). The note for the
// status bar on what was changed or could not be; empty when all was private already, and always
// for a build tree (templates empty).
QString MakePrivate(const QString& folder, const QString& templates);

// The program's start: prepares the folder (the application directory), takes the program's caption
// from its Korvane.ini for every box from here on, and after a first start tells the operator where the
// folder is, on out and in a box.
Outcome PrepareAtStart(const QString& folder, const QString& templates, QTextStream& out, QString* error);

// The lock file a running program holds in its application directory, so that a restore of the
// database does not pull it from under the program.
QString LockFilePath(const QString& folder);

}  // namespace datafolder
