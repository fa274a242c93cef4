#include "customers/batchimport/workbookreader.h"

#include <QFile>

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
    return cells_.value(key(row, column));
}

void SheetCells::set(int row, int column, SheetCell value) {
    cells_.insert(key(row, column), std::move(value));
}

std::unique_ptr<WorkbookReader> OpenWorkbook(const QString& path, QString* reason) {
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
        return ReadXlsWorkbook(path, reason);
    *reason = QStringLiteral("不是Excel工作簿(.xls或.xlsx)");
    return nullptr;
}
