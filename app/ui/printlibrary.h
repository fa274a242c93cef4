#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemModel;

// libPrintPrj.so, bound at start-up like the caller-ID libraries: the program does not start without it.
bool BindPrintLibrary(const QString& directory, QString* failure);

// Previews a grid's rows for printing through the library: the title, the lines under it, then the
// model's columns under their headings.
void PrintGridRows(const QString& title, const QStringList& lines, const QAbstractItemModel& grid);
