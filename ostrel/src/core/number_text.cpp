#include "core/number_text.h"

namespace ostrel::core {

std::size_t extractNumberInPlace(NumberBuffer& buffer) {
    constexpr std::size_t kMaxLength = 23;
    std::size_t length = 0;
    while (length < kMaxLength && buffer[length] != 0) {
        ++length;
    }
    for (std::size_t i = 1; i < length; ++i) {
        std::uint8_t c = (buffer[i] & 0x0F) | 0x30;
        if (c > 0x39) {
            c &= 0x37;
        }
        buffer[i] = c;
    }
    buffer[length] = 0;
    // Without a first byte there is no number, whatever a data message left behind it: the text at
    // position 1 would be raw box bytes, not digits.
    if (length == 0) {
        buffer[1] = 0;
    }
    return (buffer[0] & 0x80) && length > 14 ? 9 : 1;
}

}  // namespace ostrel::core
