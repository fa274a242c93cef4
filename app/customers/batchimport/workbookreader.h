#pragma once

#include <QString>
#include <functional>
#include <memory>

// One cell of a worksheet as the operator typed it.
struct SheetCell {
    enum class Kind { Blank, Text, Number, Truth };
    Kind kind = Kind::Blank;
    QString text;  // the value as text: numbers in shortest decimal form, truth values TRUE/FALSE
    double number = 0;
    bool truth = false;

    static SheetCell blank() { return {}; }
    static SheetCell fromText(const QString& text);
    static SheetCell fromNumber(double number);
    static SheetCell fromTruth(bool truth);
    // Blankness is judged on the trimmed text.
    bool isBlank() const { return text.trimmed().isEmpty(); }
};

// The first worksheet of a workbook file, read whole when opened. Rows and columns count from 1;
// a cell outside the sheet is blank.
class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    virtual SheetCell cell(int row, int column) const = 0;
};

class XlsReadJob;
// How a caller waits while an .xls workbook is read by the reader program: it may keep its windows
// going and cancel the job. Without one the caller blocks until the reader ends.
using ReaderWait = std::function<void(XlsReadJob& job)>;

// Opens an .xls (BIFF) or .xlsx (Office Open XML) workbook by its content, whatever the file name
// ends with. Null with the reason when the file cannot be read, or when the reading was cancelled.
std::unique_ptr<WorkbookReader> OpenWorkbook(const QString& path, QString* reason,
                                             const ReaderWait& wait = {});
