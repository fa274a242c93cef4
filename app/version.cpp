/*
 * Returns the program version held in the KORVANE_VERSION build macro.
 */
#include "version.h"

QString ProgramVersion() {
    return QStringLiteral(KORVANE_VERSION);
}
