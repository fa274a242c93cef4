// Per-slot table entry. The worker is the only writer of the polling state; the exports read and
// clear the state word atomically and take the number lock for the number buffer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace ostrel::core {

constexpr int kSlotCount = 128;
constexpr std::size_t kNumberBufSize = 30;

using NumberBuffer = std::array<std::uint8_t, kNumberBufSize>;

// Bits of the low byte of the state word.
constexpr std::uint16_t kStateNumberReady = 0x01;
constexpr std::uint16_t kStateRinging = 0x02;
constexpr std::uint16_t kStateError = 0x04;
constexpr std::uint16_t kStateDigit = 0x08;
constexpr std::uint16_t kStateFlags = 0x0F;

constexpr std::uint8_t kConfigByteStart = 0x40;

inline int slotOf(std::int32_t port) {
    return port & 0x7F;
}

struct Slot {
    std::atomic<bool> portOpen{false};
    std::atomic<bool> portBusy{false};
    std::atomic<bool> portGen2{false};
    std::atomic<std::uint16_t> stateWord{0};
    std::atomic<std::uint8_t> configByte{kConfigByteStart};

    // Guards the number buffer, the digit collection and the text handed out by GetNumber_Tel.
    std::mutex numberLock;
    NumberBuffer numberBuf{};
    std::uint8_t digitCount = 0;
    std::uint32_t lastDigitTick = 0;
    std::array<char, kNumberBufSize> numberText{};

    // Polling state, touched by the worker only.
    std::uint8_t lastDtmf = 0;
    std::uint8_t prevDataFlag = 0;
    std::uint32_t ringCount = 0;

    void setStateBits(std::uint16_t bits) { stateWord.fetch_or(bits); }
    // Answers the state word as it was and clears its bits 0 to 3 in the same step.
    std::uint16_t takeState() { return stateWord.fetch_and(static_cast<std::uint16_t>(~kStateFlags)); }
    void setStatusByte(std::uint8_t status);
    void setDigitState(std::uint8_t digit);
};

}  // namespace ostrel::core
