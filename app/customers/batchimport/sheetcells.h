#pragma once

#include <vector>

#include "customers/batchimport/workbookreader.h"

// The cells a reader found, by row and column; every other cell is blank. Readers hand cells over in
// the sheet's order, row by row, and the import asks for them in the same order: a sorted array is
// both cheaper to fill and to search than a hash of a hundred thousand cells.
class SheetCells : public WorkbookReader {
public:
    SheetCell cell(int row, int column) const override;
    // A cell set again replaces the earlier value.
    void set(int row, int column, SheetCell value);

private:
    struct Entry {
        quint64 key;
        SheetCell cell;
    };
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    // Cells handed over out of order are put in order at the first look-up.
    void sortIfNeeded() const;

    mutable std::vector<Entry> entries_;
    mutable bool sorted_ = true;
};
