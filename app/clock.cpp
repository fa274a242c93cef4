/*
 * Now returns the fixed time while it is valid, else the system time in whole seconds; Today takes
 * its date.
 */
#include "clock.h"

namespace {
QDateTime& fixedTime() {
    static QDateTime fixed;
    return fixed;
}
}  // namespace

QDateTime Now() {
    const QDateTime& fixed = fixedTime();
    if (fixed.isValid())
        return fixed;
    QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    // Milliseconds are dropped, so 10:15:30.742 becomes 10:15:30.
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return now;
}

QDate Today() {
    return Now().date();
}

void SetClock(const QDateTime& fixed) {
    fixedTime() = fixed;
}
