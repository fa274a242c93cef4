#pragma once

#include <QString>

// The program's version, the one its package carries.
QString ProgramVersion();
