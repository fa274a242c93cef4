#pragma once

#include <QString>

// Key columns compare text as the database does: ASCII letters without regard to case, every other
// character exactly. Duplicate checks against a loaded list use it, so that they refuse what the key
// would refuse.
bool SameKeyText(const QString& a, const QString& b);
