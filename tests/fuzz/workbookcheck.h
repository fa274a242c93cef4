#pragma once

#include <QString>

// Opens the workbook as the import does and reads the cells the import reads. Aborts when a refused
// workbook comes without its reason, or a cell contradicts its kind.
void CheckOpenWorkbook(const QString& path);
