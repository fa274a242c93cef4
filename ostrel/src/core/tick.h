#pragma once

#include <chrono>
#include <cstdint>

namespace ostrel::core {

// Millisecond tick count; wraps like a 32-bit counter, so compare differences, never values.
inline std::uint32_t tickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace ostrel::core
