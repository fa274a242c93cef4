/*
 * Pulls the calling number out of a caller-ID data message. The first byte picks the layout: a
 * single message holds the digits at a fixed place, while a multiple message is walked as type,
 * size and data parameters. Neither layout reads past the clamped length.
 */
#include "caller_id_message.h"

#include <algorithm>

namespace halvic {

namespace {
constexpr uint8_t kSingleFormat = 0x04;
constexpr uint8_t kMultipleFormat = 0x80;
constexpr uint8_t kCallingNumberParameter = 0x02;
constexpr int kSingleNumberStart = 10;

// Only the low nibble of a number byte counts: ASCII digits come out as "0" to "9".
void appendRendered(std::string& out, uint8_t byte) {
    // A low nibble above 9 gives two characters, 0x3C gives "12".
    out += std::to_string(byte & 0x0F);
}

std::string decodeSingle(const CidBuffer& buffer, int length) {
    std::string number;
    // For buffer[1] = 19 and length 30, last is 20, so indices 10 to 20 give eleven digits.
    const int last = std::min(buffer[1] + 1, length - 1);
    for (int i = kSingleNumberStart; i <= last; ++i) {
        appendRendered(number, buffer[static_cast<size_t>(i)]);
    }
    return number;
}

std::string decodeMultiple(const CidBuffer& buffer, int length) {
    std::string number;
    int position = 2;
    // Each parameter is a type byte, a size byte and that many data bytes. A size of zero still
    // moves on two bytes, and several calling-number parameters are joined.
    while (position + 1 < length) {
        const uint8_t type = buffer[static_cast<size_t>(position)];
        const int size = buffer[static_cast<size_t>(position + 1)];
        const int dataStart = position + 2;
        if (type == kCallingNumberParameter && size >= 1) {
            const int dataEnd = std::min(dataStart + size, length);
            for (int i = dataStart; i < dataEnd; ++i) {
                appendRendered(number, buffer[static_cast<size_t>(i)]);
            }
        }
        position = dataStart + size;
    }
    return number;
}
}  // namespace

std::string decodeCallerId(const CidBuffer& buffer, int length) {
    const int extent = std::clamp(length, 0, static_cast<int>(kCidBufferSize));
    switch (buffer[0]) {
        case kSingleFormat:
            return decodeSingle(buffer, extent);
        case kMultipleFormat:
            return decodeMultiple(buffer, extent);
        default:
            return {};
    }
}

}  // namespace halvic
