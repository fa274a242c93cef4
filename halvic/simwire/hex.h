#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvic::simwire {

// "07 00 1a": two lower-case hex digits per byte, separated by blanks.
std::string toHex(const uint8_t* data, size_t size);
inline std::string toHex(const std::vector<uint8_t>& bytes) {
    return toHex(bytes.data(), bytes.size());
}
// Accepts the form toHex writes, with or without blanks; nothing for malformed text.
std::optional<std::vector<uint8_t>> fromHex(const std::string& text);

}  // namespace halvic::simwire
