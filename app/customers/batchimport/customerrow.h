#pragma once

#include <QList>
#include <QString>

#include "config/inifile.h"

class WorkbookReader;

// The dictionary sections a batch import looks names up in, read once for the whole import.
struct ImportDictionaries {
    QList<IniEntry> regions;
    QList<IniEntry> customerTypes;
    QList<IniEntry> settleModes;
    // DictParam.ini was missing: every name yields an empty code, and the caller reports it once.
    bool fileMissing = false;

    static ImportDictionaries read();
};

// The two inserts of one customer row of the sheet.
struct CustomerRowInserts {
    QString customerInsert;
    QString priceInsert;
};

// The customer number of a sheet row: column A, trimmed, since every look-up compares trimmed numbers.
QString SheetCustomerID(const WorkbookReader& book, int row);

// Checks every cell of the row (truth value, numbers, price, text lengths) and builds both inserts;
// false when a cell cannot be stored as it stands.
bool BuildCustomerRowInserts(const WorkbookReader& book, int row, const ImportDictionaries& dictionaries,
                             CustomerRowInserts* inserts);
