#pragma once

#include <QString>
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

// Opens an .xls (BIFF) or .xlsx (Office Open XML) workbook by its content, whatever the file name
// ends with. Null with the reason when the file cannot be read.
std::unique_ptr<WorkbookReader> OpenWorkbook(const QString& path, QString* reason);
