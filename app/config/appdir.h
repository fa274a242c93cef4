#pragma once

#include <QString>

// The directory that holds the INI files, DBGridInfo, temp.txt and the embedded database. KORVANE_HOME
// when set (tests, a second shop on one account); else, for an installed program, the user's data
// folder; else, run from a build tree, the executable's directory.
QString ApplicationDirectory();

// Absolute path of a file that lives in the application directory.
QString AppFilePath(const QString& fileName);

// The per-user data folder of an installed program: $XDG_DATA_HOME/Korvane, else
// ~/.local/share/Korvane.
QString UserDataFolder();

// The shipped INI files of an installed program, found from the executable's own location
// (<prefix>/bin/../share/korvane), so that an unpacked copy of the package finds its own; empty when
// the program runs from a build tree, where the INI files lie beside it.
QString TemplateDirectory();

// Where the caller-ID and printing libraries lie: <prefix>/bin/../lib/korvane for an installed
// program (one with templates), else the executable's directory.
QString ProgramLibraryDirectory();

// Where the manual pages lie: <prefix>/share/man/man1 for an installed program (compressed), else
// man/ beside the program, where the build copies them.
QString ManualDirectory();
