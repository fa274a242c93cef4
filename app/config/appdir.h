#pragma once

#include <QString>

// The directory that holds the INI files, DBGridInfo, temp.txt and the embedded database: the
// executable's directory, or KORVANE_HOME when set (tests, packaged installs).
QString ApplicationDirectory();

// Absolute path of a file that lives in the application directory.
QString AppFilePath(const QString& fileName);
