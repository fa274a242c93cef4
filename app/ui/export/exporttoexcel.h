#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "data/dataset.h"

// Opens a saved workbook with the desktop's program for it; false when nothing could open it.
using DocumentOpener = std::function<bool(const QUrl&)>;
// Installs an opener (tests install one that launches nothing); returns the one it replaces.
DocumentOpener SetDocumentOpener(DocumentOpener opener);

// The operator's export folder: "Korvane导出" in the documents folder.
QString ExportFolder();

// Exports the rows of a grid (visible fields, current order) to a new time-stamped workbook in the
// folder and opens it. A data set without rows does nothing. When nothing can open the workbook,
// "无法打开Microsoft Excel." appears with the saved file's path. Returns the workbook's path, empty when
// nothing was written.
QString ExportToExcel(const DataSet& dataSet, const QString& folder = ExportFolder());
