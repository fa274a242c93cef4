#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The daily copies in the backup folder, one file per day named water-yyyy-MM-dd.db, and which of
// them are kept: the newest 14, and the first copy of each of the last 12 months.
namespace backup {

constexpr int DailyCopiesKept = 14;
constexpr int MonthlyCopiesKept = 12;

QString CopyFileName(const QDate& day);
// The days of the copies in the folder, newest first; other files are not copies.
QList<QDate> CopiesIn(const QString& folder);
// A copy is due when none was made today.
bool CopyDue(const QString& folder, const QDate& today);
// The copies that fall out of both the daily and the monthly ones.
QList<QDate> CopiesToRemove(QList<QDate> copies, const QDate& today);
// Removes those copies from the folder.
void Rotate(const QString& folder, const QDate& today);

}  // namespace backup
