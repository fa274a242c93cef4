#pragma once

#include <QString>

#include "data/dataset.h"

// Writes a data set as an .xlsx workbook of one sheet: row 1 the bold display names of the visible
// fields, then one row per record in the data set's current order. Text fields become text cells ("@")
// holding the trimmed display text, so leading zeros stay; other fields hold the text the grid shows.
// Every column carries borders and a width fitted to its texts. False with a reason when the file cannot
// be written.
bool WriteGridWorkbook(const DataSet& dataSet, const QString& path, QString* error = nullptr);
