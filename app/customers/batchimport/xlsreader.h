#pragma once

#include "customers/batchimport/workbookreader.h"

// The first worksheet of an Excel 97-2003 (.xls) workbook, read by the reader program korvane-xlsread.
std::unique_ptr<WorkbookReader> ReadXlsWorkbook(const QString& path, QString* reason, const ReaderWait& wait);
