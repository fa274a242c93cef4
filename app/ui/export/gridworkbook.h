#pragma once

#include <QString>

#include "data/dataset.h"

// Writes a data set as an .xlsx workbook of one sheet: row 1 the bold display names of the visible
// fields, then one row per record in the data set's current order. Text fields become text cells ("@")
// holding the trimmed display text, so leading zeros stay. Other fields show what the grid shows: a
// number as a number (money in a "￥" format of two decimals), so the sheet can add it up; anything else
// (names for codes, 是/否, dates) as its text.
// Every column carries borders and a width fitted to its texts. False with a reason when the file cannot
// be written.
bool WriteGridWorkbook(const DataSet& dataSet, const QString& path, QString* error = nullptr);
