// korvane-xlsread WORKBOOK: reads the first worksheet of an Excel 97-2003 workbook with FreeXL and
// writes its cells to standard output as the records of xlsrecords.h. The program starts it for each
// .xls import: FreeXL reads outside its buffers on some damaged workbooks, and in a process of its own
// such a workbook costs only this process, which the program then reports.
#include <freexl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "customers/batchimport/xlsrecords.h"

namespace {

// A damaged workbook that sends FreeXL round in circles ends here rather than at the operator's cancel.
constexpr rlim_t CpuSeconds = 120;

class FreeXlHandle {
public:
    ~FreeXlHandle() {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

void appendCell(std::string& out, unsigned int row, unsigned short column, const FreeXL_CellValue& value) {
    switch (value.type) {
        case FREEXL_CELL_INT:
            xlsrecords::AppendNumber(out, row, column, double(value.value.int_value));
            break;
        case FREEXL_CELL_DOUBLE:
            xlsrecords::AppendNumber(out, row, column, value.value.double_value);
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            xlsrecords::AppendText(out, row, column, value.value.text_value ? value.value.text_value : "");
            break;
        default:
            break;
    }
}

std::string readRecords(const char* path) {
    std::string out;
    FreeXlHandle xls;
    int rc = freexl_open(path, &xls.handle);
    unsigned int sheets = 0;
    if (rc == FREEXL_OK &&
        (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)) {
        xlsrecords::AppendNoSheet(out);
        return out;
    }
    unsigned int lastRow = 0;
    unsigned short lastColumn = 0;
    if (rc == FREEXL_OK)
        rc = freexl_select_active_worksheet(xls.handle, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(xls.handle, &lastRow, &lastColumn);
    // Whether FreeXL's dimensions count cells or name the last one, a cell past the end reads blank.
    for (unsigned int row = 0; rc == FREEXL_OK && row <= lastRow; ++row) {
        for (unsigned int column = 0; column <= lastColumn; ++column) {
            FreeXL_CellValue value;
            const int cellRc =
                freexl_get_cell_value(xls.handle, row, static_cast<unsigned short>(column), &value);
            if (cellRc == FREEXL_ILLEGAL_CELL_ROW_COL)
                continue;
            if (cellRc != FREEXL_OK) {
                rc = cellRc;
                break;
            }
            appendCell(out, row, static_cast<unsigned short>(column), value);
        }
    }
    if (rc != FREEXL_OK) {
        out.clear();
        xlsrecords::AppendFailed(out, rc);
        return out;
    }
    xlsrecords::AppendDone(out);
    return out;
}

bool writeAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane-xlsread WORKBOOK\n");
        return 2;
    }
    const rlimit cpu{CpuSeconds, CpuSeconds};
    setrlimit(RLIMIT_CPU, &cpu);
    if (!writeAll(readRecords(argv[1]))) {
        std::fprintf(stderr, "korvane-xlsread: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
