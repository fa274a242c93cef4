/*
 * Names, lists and thins the dated database copies in a folder. CopiesIn reads the days back from
 * file names, CopiesToRemove picks those outside both keeping rules, and Rotate deletes their
 * files.
 */
#include "data/backup/backupset.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <algorithm>

namespace backup {

namespace {

const QString Prefix = QStringLiteral("water-");
const QString Suffix = QStringLiteral(".db");

int monthIndex(const QDate& day) {
    // Months counted from year zero, so neighbouring months differ by one across a year end:
    // December of year y is 12y+11 and January of y+1 is 12y+12.
    return day.year() * 12 + day.month() - 1;
}

}  // namespace

QString CopyFileName(const QDate& day) {
    return Prefix + day.toString(QStringLiteral("yyyy-MM-dd")) + Suffix;
}

QList<QDate> CopiesIn(const QString& folder) {
    QList<QDate> days;
    const QStringList names = QDir(folder).entryList({Prefix + QLatin1Char('*') + Suffix}, QDir::Files);
    for (const QString& name : names) {
        const QDate day =
            QDate::fromString(name.mid(Prefix.size(), name.size() - Prefix.size() - Suffix.size()),
                              QStringLiteral("yyyy-MM-dd"));
        // The round trip drops names that parse to a day but differ from the name CopyFileName
        // gives that day.
        if (day.isValid() && CopyFileName(day) == name)
            days.append(day);
    }
    std::sort(days.begin(), days.end(), std::greater<QDate>());
    return days;
}

bool CopyDue(const QString& folder, const QDate& today) {
    return !CopiesIn(folder).contains(today);
}

QList<QDate> CopiesToRemove(QList<QDate> copies, const QDate& today) {
    std::sort(copies.begin(), copies.end(), std::greater<QDate>());
    QMap<int, QDate> firstOfMonth;
    for (const QDate& day : copies) {
        const int age = monthIndex(today) - monthIndex(day);
        // age >= 0 keeps copies dated after today out of the monthly set.
        if (age >= 0 && age < MonthlyCopiesKept)
            firstOfMonth[monthIndex(day)] = day;  // newest first: the last one seen is the month's first
    }
    QList<QDate> removed;
    // The first DailyCopiesKept positions, the newest copies, always stay: of 20 copies, only
    // positions 14 to 19 can be removed.
    for (int i = DailyCopiesKept; i < copies.size(); ++i)
        if (firstOfMonth.value(monthIndex(copies[i])) != copies[i])
            removed.append(copies[i]);
    return removed;
}

void Rotate(const QString& folder, const QDate& today) {
    const QDir dir(folder);
    for (const QDate& day : CopiesToRemove(CopiesIn(folder), today))
        QFile::remove(dir.filePath(CopyFileName(day)));
}

}  // namespace backup
