#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the .xls reader program sends back through its standard output: one record per cell that
// holds something, in the sheet's order, then one closing record. Each record is a kind byte and
// fixed-size fields in the machine's byte order (both ends run on the same machine); a text carries
// its length, so newlines, tabs and any other character pass as they are. No plain C++ on either end
// needs more than this file.
namespace xlsrecords {

struct Cell {
    std::uint32_t row = 0;     // counts from 0
    std::uint16_t column = 0;  // counts from 0
    bool isNumber = false;
    double number = 0;
    std::string text;  // UTF-8, for a text cell
};

enum class Ending { Done, NoSheet, Failed };

void AppendNumber(std::string& out, std::uint32_t row, std::uint16_t column, double number);
void AppendText(std::string& out, std::uint32_t row, std::uint16_t column, const std::string& text);
void AppendDone(std::string& out);
void AppendNoSheet(std::string& out);
// The reader's own error code.
void AppendFailed(std::string& out, std::int32_t code);

struct Decoded {
    bool wellFormed = false;  // false when the records are cut short, malformed or go on after the end
    Ending ending = Ending::Failed;
    std::int32_t failureCode = 0;
    std::vector<Cell> cells;
};

Decoded Decode(const char* data, std::size_t size);

}  // namespace xlsrecords
