/*
 * Writes and reads the reader's record stream. The Append functions each add one record to a byte
 * string, and Decode walks such a string back into cells, stopping at the first closing record. A
 * stream is well formed only when it ends right after a complete closing record.
 */
#include "customers/batchimport/xlsrecords.h"

#include <cmath>
#include <cstring>

namespace xlsrecords {

namespace {

constexpr char NumberRecord = 'n';
constexpr char TextRecord = 't';
constexpr char DoneRecord = 'd';
constexpr char FailedRecord = 'f';
constexpr char NoSheetRecord = 's';

template <typename T>
void put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Every cell record starts with a kind byte, a 4-byte row and a 2-byte column. A number record is
// then 15 bytes in all, and a text record holding 2 bytes of text is 13.
void putPosition(std::string& out, char kind, std::uint32_t row, std::uint16_t column) {
    out += kind;
    put(out, row);
    put(out, column);
}

class Input {
public:
    Input(const char* data, std::size_t size) : data_(data), size_(size) {}

    template <typename T>
    bool take(T* value) {
        // at_ never passes size_, so the subtraction cannot wrap; a failed take leaves at_
        // unchanged.
        if (size_ - at_ < sizeof(T))
            return false;
        std::memcpy(value, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool takeText(std::uint32_t length, std::string* text) {
        if (size_ - at_ < length)
            return false;
        text->assign(data_ + at_, length);
        at_ += length;
        return true;
    }
    bool atEnd() const { return at_ == size_; }

private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

void AppendNumber(std::string& out, std::uint32_t row, std::uint16_t column, double number) {
    putPosition(out, NumberRecord, row, column);
    put(out, number);
}

void AppendText(std::string& out, std::uint32_t row, std::uint16_t column, const std::string& text) {
    putPosition(out, TextRecord, row, column);
    put(out, std::uint32_t(text.size()));
    out += text;
}

void AppendDone(std::string& out) {
    out += DoneRecord;
}

void AppendNoSheet(std::string& out) {
    out += NoSheetRecord;
}

void AppendFailed(std::string& out, std::int32_t code) {
    out += FailedRecord;
    put(out, code);
}

Decoded Decode(const char* data, std::size_t size) {
    Decoded decoded;
    Input in(data, size);
    char kind = 0;
    while (in.take(&kind)) {
        if (kind == DoneRecord || kind == NoSheetRecord) {
            decoded.ending = kind == DoneRecord ? Ending::Done : Ending::NoSheet;
            decoded.wellFormed = in.atEnd();
            return decoded;
        }
        if (kind == FailedRecord) {
            decoded.ending = Ending::Failed;
            // A failure record is complete only with its four-byte code and nothing after it.
            decoded.wellFormed = in.take(&decoded.failureCode) && in.atEnd();
            return decoded;
        }
        Cell cell;
        // An unknown kind or a cut-off record stops decoding with wellFormed still false.
        if ((kind != NumberRecord && kind != TextRecord) || !in.take(&cell.row) || !in.take(&cell.column))
            return decoded;
        if (kind == NumberRecord) {
            cell.isNumber = true;
            // A number the import could not write as one: the cell is damaged.
            if (!in.take(&cell.number) || !std::isfinite(cell.number))
                return decoded;
        } else {
            std::uint32_t length = 0;
            if (!in.take(&length) || !in.takeText(length, &cell.text))
                return decoded;
        }
        decoded.cells.push_back(std::move(cell));
    }
    // Input that runs out without a closing record is not well formed, whatever cells it held.
    return decoded;
}

}  // namespace xlsrecords
