/*
 * Builds the cell values that readers hand over, and the SheetCells store that keeps them. set
 * appends each cell under a row-then-column key, and the first look-up after an out-of-order or
 * repeated set sorts the store once. OpenWorkbook picks the .xlsx or .xls reader by the file's
 * first bytes.
 */
#include "customers/batchimport/workbookreader.h"

#include <QFile>
#include <algorithm>

#include "customers/batchimport/sheetcells.h"
#include "customers/batchimport/xlsreader.h"
#include "customers/batchimport/xlsxreader.h"
#include "data/sqltext.h"

SheetCell SheetCell::fromText(const QString& text) {
    SheetCell cell;
    cell.kind = Kind::Text;
    cell.text = text;
    return cell;
}

SheetCell SheetCell::fromNumber(double number) {
    SheetCell cell;
    cell.kind = Kind::Number;
    cell.number = number;
    // 13800138000 reads "13800138000", never in exponent form.
    cell.text = ShortestDecimal(number);
    return cell;
}

SheetCell SheetCell::fromTruth(bool truth) {
    SheetCell cell;
    cell.kind = Kind::Truth;
    cell.truth = truth;
    cell.text = truth ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return cell;
}

SheetCell SheetCells::cell(int row, int column) const {
    sortIfNeeded();
    const quint64 wanted = key(row, column);
    // Binary search over the sorted keys; a missing key yields a blank cell.
    const auto found = std::lower_bound(entries_.cbegin(), entries_.cend(), wanted,
                                        [](const Entry& entry, quint64 k) { return entry.key < k; });
    return found != entries_.cend() && found->key == wanted ? found->cell : SheetCell::blank();
}

// Keys grow row by row, then column by column, so a key not above the last one is either out of
// order or repeats a cell. For example, row 2, column 3 set after row 2, column 5 marks the store
// unsorted.
void SheetCells::set(int row, int column, SheetCell value) {
    const quint64 k = key(row, column);
    if (!entries_.empty() && k <= entries_.back().key)
        sorted_ = false;
    entries_.push_back({k, std::move(value)});
}

void SheetCells::sortIfNeeded() const {
    if (sorted_)
        return;
    // The sort is stable, so cells with one key keep the order they were set in, and the loop
    // below keeps the latest.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Of a cell set more than once the last value stands.
    std::vector<Entry> unique;
    unique.reserve(entries_.size());
    for (Entry& entry : entries_) {
        if (!unique.empty() && unique.back().key == entry.key)
            unique.back() = std::move(entry);
        else
            unique.push_back(std::move(entry));
    }
    entries_ = std::move(unique);
    sorted_ = true;
}

std::unique_ptr<WorkbookReader> OpenWorkbook(const QString& path, QString* reason, const ReaderWait& wait) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("文件不存在或无法打开");
        return nullptr;
    }
    // The kind is told by the content: a renamed workbook still opens.
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        return ReadXlsxWorkbook(path, reason);
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return ReadXlsWorkbook(path, reason, wait);
    *reason = QStringLiteral("不是Excel工作簿(.xls或.xlsx)");
    return nullptr;
}
