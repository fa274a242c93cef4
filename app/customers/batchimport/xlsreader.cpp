#include "customers/batchimport/xlsreader.h"

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "customers/batchimport/sheetcells.h"

// FreeXL reads memory outside its buffers on some damaged workbooks. It therefore runs in a child
// process of its own, which sends the cells back through a pipe: a workbook that makes it fail, crash
// or hang is refused with a reason, and the program goes on.

namespace {

// What the child sends: cell records, then one closing record.
constexpr char NumberRecord = 'n';
constexpr char TextRecord = 't';
constexpr char DoneRecord = 'd';
constexpr char FailedRecord = 'f';
constexpr char NoSheetRecord = 's';
// A reader that has not finished by then is stopped.
constexpr int ReadTimeoutMs = 60000;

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

template <typename T>
void append(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendCell(std::string& out, unsigned int row, unsigned short column, const FreeXL_CellValue& value) {
    switch (value.type) {
        case FREEXL_CELL_INT:
        case FREEXL_CELL_DOUBLE: {
            const double number =
                value.type == FREEXL_CELL_INT ? double(value.value.int_value) : value.value.double_value;
            out += NumberRecord;
            append(out, row);
            append(out, column);
            append(out, number);
            break;
        }
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            const char* text = value.value.text_value ? value.value.text_value : "";
            const quint32 size = quint32(std::strlen(text));
            out += TextRecord;
            append(out, row);
            append(out, column);
            append(out, size);
            out.append(text, size);
            break;
        }
        default:
            break;
    }
}

// The first worksheet as records, ending with its closing record. Runs in the child.
std::string readRecords(const char* path) {
    std::string out;
    FreeXlHandle xls;
    int rc = freexl_open(path, &xls.handle);
    unsigned int sheets = 0;
    if (rc == FREEXL_OK &&
        (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0))
        return std::string(1, NoSheetRecord);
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
        out.assign(1, FailedRecord);
        append(out, qint32(rc));
        return out;
    }
    out += DoneRecord;
    return out;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Everything the child sends until it closes the pipe; false when it takes longer than the timeout.
bool readAll(int fd, QByteArray* bytes) {
    char buffer[65536];
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, ReadTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, n);
    }
}

// Reads the records into cells; false when they are cut short or malformed.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& bytes) : bytes_(bytes) {}

    template <typename T>
    bool take(T* value) {
        if (bytes_.size() - at_ < qsizetype(sizeof(T)))
            return false;
        std::memcpy(value, bytes_.constData() + at_, sizeof(T));
        at_ += qsizetype(sizeof(T));
        return true;
    }
    bool takeText(quint32 size, QString* text) {
        if (bytes_.size() - at_ < qsizetype(size))
            return false;
        *text = QString::fromUtf8(bytes_.constData() + at_, qsizetype(size));
        at_ += qsizetype(size);
        return true;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    const QByteArray& bytes_;
    qsizetype at_ = 0;
};

std::unique_ptr<WorkbookReader> cellsOf(const QByteArray& records, QString* reason) {
    const QString damaged = QStringLiteral("Excel 97-2003工作簿已损坏,无法读取");
    auto cells = std::make_unique<SheetCells>();
    RecordReader in(records);
    char kind = 0;
    while (in.take(&kind)) {
        if (kind == DoneRecord && in.atEnd())
            return cells;
        if (kind == NoSheetRecord && in.atEnd()) {
            *reason = QStringLiteral("工作簿中没有工作表");
            return nullptr;
        }
        qint32 code = 0;
        if (kind == FailedRecord && in.take(&code) && in.atEnd()) {
            *reason = failure(code);
            return nullptr;
        }
        unsigned int row = 0;
        unsigned short column = 0;
        if ((kind != NumberRecord && kind != TextRecord) || !in.take(&row) || !in.take(&column))
            break;
        if (kind == NumberRecord) {
            double number = 0;
            // A number the import could not write as one: the cell is damaged.
            if (!in.take(&number) || !std::isfinite(number))
                break;
            cells->set(int(row) + 1, int(column) + 1, SheetCell::fromNumber(number));
        } else {
            quint32 size = 0;
            QString text;
            if (!in.take(&size) || !in.takeText(size, &text))
                break;
            cells->set(int(row) + 1, int(column) + 1, SheetCell::fromText(text));
        }
    }
    *reason = damaged;
    return nullptr;
}

}  // namespace

std::unique_ptr<WorkbookReader> ReadXlsWorkbook(const QString& path, QString* reason) {
    const QByteArray file = QFile::encodeName(path);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        *reason =
            QStringLiteral("Excel 97-2003工作簿无法读取(%1)").arg(QString::fromLocal8Bit(strerror(errno)));
        return nullptr;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        _exit(writeAll(pipeFds[1], readRecords(file.constData())) ? 0 : 1);
    }
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        *reason =
            QStringLiteral("Excel 97-2003工作簿无法读取(%1)").arg(QString::fromLocal8Bit(strerror(errno)));
        return nullptr;
    }
    QByteArray records;
    const bool complete = readAll(pipeFds[0], &records);
    close(pipeFds[0]);
    if (!complete)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *reason = QStringLiteral("Excel 97-2003工作簿已损坏,无法读取");
        return nullptr;
    }
    return cellsOf(records, reason);
}
