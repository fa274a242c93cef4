#pragma once

#include "customers/batchimport/workbookreader.h"

// The first worksheet of an Office Open XML (.xlsx) workbook: shared and inline strings, numbers,
// truth values and the cached values of formulas.
std::unique_ptr<WorkbookReader> ReadXlsxWorkbook(const QString& path, QString* reason);
