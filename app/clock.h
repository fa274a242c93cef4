#pragma once

#include <QDateTime>

// The one clock of the program: order dates, call times, settle dates and "today" in queries.
// Tests set it to a fixed time.
QDateTime Now();
QDate Today();
// An invalid value returns to the system clock.
void SetClock(const QDateTime& fixed);
