/*
 * Runs the reader program on an .xls file and lets the caller's wait keep windows going or cancel.
 * It then turns the reported cells into SheetCells.
 */
#include "customers/batchimport/xlsreader.h"

#include "customers/batchimport/sheetcells.h"
#include "customers/batchimport/xlsreadjob.h"

std::unique_ptr<WorkbookReader> ReadXlsWorkbook(const QString& path, QString* reason,
                                                const ReaderWait& wait) {
    XlsReadJob job(XlsReadJob::DefaultReaderProgram(), path);
    job.start();
    if (wait)
        wait(job);
    // Returns at once when wait has already seen the job end; without a wait it blocks here.
    job.waitForEnd();
    switch (job.state()) {
        case XlsReadJob::State::Read:
            break;
        case XlsReadJob::State::Cancelled:
            *reason = QStringLiteral("已取消");
            return nullptr;
        default:
            *reason = job.reason();
            return nullptr;
    }
    auto cells = std::make_unique<SheetCells>();
    for (const xlsrecords::Cell& cell : job.cells()) {
        // The reader counts from 0 and WorkbookReader from 1, so reader cell 0,0 becomes row 1,
        // column 1.
        const int row = int(cell.row) + 1;
        const int column = int(cell.column) + 1;
        cells->set(row, column,
                   cell.isNumber ? SheetCell::fromNumber(cell.number)
                                 : SheetCell::fromText(QString::fromStdString(cell.text)));
    }
    return cells;
}
