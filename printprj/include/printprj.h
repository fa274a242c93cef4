#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QPrinter;

#if defined(PRINTPRJ_BUILDING)
#define PRINTPRJ_EXPORT __attribute__((visibility("default")))
#else
#define PRINTPRJ_EXPORT
#endif

// Exported with C names, so that the program binds them by name at start-up.
extern "C" {

// Prints the rows of a data set as its grid shows them: the title, the given lines under it, then one
// column per column of the model under its heading, the headings repeated on every page. The model is
// the grid's model, so hidden columns are left out and captions and display forms are the grid's.

// Shows the pages in a print preview, from which the operator prints or saves them as PDF.
PRINTPRJ_EXPORT void CreatePrintDataSet(const QString& title, const QStringList& lines,
                                        const QAbstractItemModel& dataSet);

// Lays the pages out on the printer (a real printer or a PDF file); the preview draws through it.
PRINTPRJ_EXPORT void PrintDataSet(QPrinter& printer, const QString& title, const QStringList& lines,
                                  const QAbstractItemModel& dataSet);

}  // extern "C"
