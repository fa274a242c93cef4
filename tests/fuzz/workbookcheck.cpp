#include "workbookcheck.h"

#include <cmath>
#include <cstdlib>

#include "customers/batchimport/workbookreader.h"

namespace {

void checkCell(const SheetCell& cell) {
    switch (cell.kind) {
        case SheetCell::Kind::Blank:
            if (!cell.text.isEmpty())
                std::abort();
            break;
        case SheetCell::Kind::Number:
            // The import writes this text into statements as the number: never "inf", never 1e+20.
            if (!std::isfinite(cell.number) || cell.text.isEmpty() ||
                cell.text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                std::abort();
            break;
        case SheetCell::Kind::Truth:
            if (cell.text != QLatin1String(cell.truth ? "TRUE" : "FALSE"))
                std::abort();
            break;
        case SheetCell::Kind::Text:
            break;
    }
}

}  // namespace

void CheckOpenWorkbook(const QString& path) {
    QString reason;
    const auto book = OpenWorkbook(path, &reason);
    if (!book) {
        if (reason.isEmpty())
            std::abort();
        return;
    }
    // The import reads the heading row, the row count in P1 and then its rows from column A to O.
    for (int row = 0; row <= 8; ++row)
        for (int column = 0; column <= 17; ++column)
            checkCell(book->cell(row, column));
    checkCell(book->cell(1048576, 16384));
    checkCell(book->cell(-1, -1));
}
