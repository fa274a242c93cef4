/*
 * Converts bytes to and from the blank-separated, lower-case hex text that the simulator protocol
 * carries.
 */
#include "hex.h"

#include <cctype>

namespace halvic::simwire {

std::string toHex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (i > 0) {
            text += ' ';
        }
        // The high nibble comes first, so 0x1a gives '1' then 'a', and {0x07, 0x1a} becomes "07
        // 1a".
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    return text;
}

namespace {
int nibble(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // tolower gets the character as unsigned char, so bytes above 0x7F never reach it as a
    // negative value.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}
}  // namespace

std::optional<std::vector<uint8_t>> fromHex(const std::string& text) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        // A blank is allowed only between bytes. high holds the first digit of a byte until the
        // second arrives, so "0 7" and an odd count such as "071" both give nothing, while "071a"
        // gives {0x07, 0x1a}.
        if (c == ' ') {
            if (high >= 0) {
                return std::nullopt;
            }
            continue;
        }
        const int value = nibble(c);
        if (value < 0) {
            return std::nullopt;
        }
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + value));
            high = -1;
        }
    }
    if (high >= 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace halvic::simwire
