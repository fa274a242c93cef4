#include "customers/batchimport/xlsreader.h"

#include <freexl.h>
#include <QFile>

#include "customers/batchimport/sheetcells.h"

namespace {

class FreeXlHandle {
public:
    ~FreeXlHandle() {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

QString failure(int code) {
    return QStringLiteral("Excel 97-2003工作簿无法读取(FreeXL错误%1)").arg(code);
}

SheetCell cellOf(const FreeXL_CellValue& value) {
    switch (value.type) {
        case FREEXL_CELL_INT:
            return SheetCell::fromNumber(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return SheetCell::fromNumber(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return SheetCell::fromText(QString::fromUtf8(value.value.text_value));
        default:
            return SheetCell::blank();
    }
}

}  // namespace

std::unique_ptr<WorkbookReader> ReadXlsWorkbook(const QString& path, QString* reason) {
    FreeXlHandle xls;
    int rc = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        *reason = failure(rc);
        return nullptr;
    }
    unsigned int sheets = 0;
    rc = freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (rc != FREEXL_OK || sheets == 0) {
        *reason = QStringLiteral("工作簿中没有工作表");
        return nullptr;
    }
    unsigned int lastRow = 0;
    unsigned short lastColumn = 0;
    rc = freexl_select_active_worksheet(xls.handle, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(xls.handle, &lastRow, &lastColumn);
    if (rc != FREEXL_OK) {
        *reason = failure(rc);
        return nullptr;
    }
    auto cells = std::make_unique<SheetCells>();
    // Whether FreeXL's dimensions count cells or name the last one, a cell past the end reads blank.
    for (unsigned int row = 0; row <= lastRow; ++row) {
        for (unsigned int column = 0; column <= lastColumn; ++column) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(xls.handle, row, static_cast<unsigned short>(column), &value);
            if (rc == FREEXL_ILLEGAL_CELL_ROW_COL)
                continue;
            if (rc != FREEXL_OK) {
                *reason = failure(rc);
                return nullptr;
            }
            const SheetCell cell = cellOf(value);
            if (cell.kind != SheetCell::Kind::Blank)
                cells->set(int(row) + 1, int(column) + 1, cell);
        }
    }
    return cells;
}
