// CRC-16/ARC accumulator (reflected polynomial 0xA001, initial value 0), one for the whole library.
#pragma once

#include <atomic>
#include <cstdint>

namespace ostrel::core {

class Crc16 {
public:
    void clear() { value_.store(0); }
    // Feeds one byte and answers the new value; each step is atomic against concurrent callers.
    std::uint16_t update(std::uint8_t byte);

private:
    std::atomic<std::uint32_t> value_{0};
};

}  // namespace ostrel::core
