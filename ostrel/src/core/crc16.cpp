/*
 * Computes CRC-16 with the reflected polynomial 0xA001 from a 256-entry table built at compile
 * time. The shared accumulator is updated one byte at a time with a compare-and-swap loop.
 */
#include "core/crc16.h"

#include <array>

namespace ostrel::core {
namespace {

// Each entry is the CRC of the byte i alone after eight shift steps. For example, i = 0x80 shifts
// right seven times to 1 and then gives 0xA001.
constexpr std::array<std::uint16_t, 256> makeTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr auto kTable = makeTable();

}  // namespace

// compare_exchange_weak reloads current when another caller got in first, and the step is retried.
// The answer is the value this call stored, which stays within 16 bits because table entries do.
std::uint16_t Crc16::update(std::uint8_t byte) {
    std::uint32_t current = value_.load();
    std::uint32_t next;
    do {
        next = (current >> 8) ^ kTable[(current ^ byte) & 0xFF];
    } while (!value_.compare_exchange_weak(current, next));
    return static_cast<std::uint16_t>(next);
}

}  // namespace ostrel::core
