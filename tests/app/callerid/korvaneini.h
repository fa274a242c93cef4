#pragma once

#include <QStringEncoder>

#include "testdatabase.h"

// Writes Korvane.ini (GBK) into the test's application directory: a minimal SysInfo plus the given lines.
inline void WriteKorvaneIni(const TestDatabase& db, const QString& telephoneSections) {
    QStringEncoder gbk("GBK");
    const QString text =
        QStringLiteral("[SysInfo]\r\nCaption=Korvane\r\nNewTelFlash=1\r\n\r\n[Logs]\r\nWrite=0\r\n\r\n") +
        telephoneSections;
    db.writeFile(QStringLiteral("Korvane.ini"), gbk.encode(text));
}
