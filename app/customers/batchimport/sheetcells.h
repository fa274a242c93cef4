#pragma once

#include <QHash>

#include "customers/batchimport/workbookreader.h"

// The cells a reader found, by row and column; every other cell is blank.
class SheetCells : public WorkbookReader {
public:
    SheetCell cell(int row, int column) const override;
    void set(int row, int column, SheetCell value);

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    QHash<quint64, SheetCell> cells_;
};
