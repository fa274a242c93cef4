#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace halvic {

constexpr size_t kCidBufferSize = 256;
using CidBuffer = std::array<uint8_t, kCidBufferSize>;

// The calling number carried by a single (0x04) or multiple (0x80) data message; empty when there is none.
// Only the first `length` bytes, those that were read from the box, are decoded.
std::string decodeCallerId(const CidBuffer& buffer, int length);

}  // namespace halvic
