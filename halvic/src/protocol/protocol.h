#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace halvic {

// Request bytes 1 to 4 and reply bytes 1 to 8 of one exchange with a box (index 0 here is byte 1 there).
using Request = std::array<uint8_t, 4>;
using Reply = std::array<uint8_t, 8>;

namespace cmd {
constexpr uint8_t kCallerId = 1;
constexpr uint8_t kDtmf = 2;
constexpr uint8_t kDial = 3;
constexpr uint8_t kHook = 4;
constexpr uint8_t kRingSeen = 5;
constexpr uint8_t kSerial = 6;
constexpr uint8_t kStatus = 7;
constexpr uint8_t kVersion = 8;
constexpr uint8_t kModeSwitch = 9;
}  // namespace cmd

constexpr uint8_t kReplyFlag = 0x80;
constexpr uint8_t kAck = 0x79;
constexpr uint8_t kNoCallerIdData = 0x65;
constexpr uint8_t kModeSwitchKey = 0x4F;

namespace status {
constexpr uint8_t kDraining = 0x02;
constexpr uint8_t kCallerIdReady = 0x04;
constexpr uint8_t kDtmfReady = 0x08;
constexpr uint8_t kHookRelay = 0x10;
constexpr uint8_t kRinging = 0x40;
}  // namespace status

inline Request makeRequest(uint8_t code, uint8_t arg1 = 0, uint8_t arg2 = 0) {
    return {code, arg1, arg2, 0};
}
inline bool repliesTo(const Reply& reply, uint8_t code) {
    return reply[0] == (code | kReplyFlag);
}
// Offset and count share one byte; the product is cut to eight bits on purpose.
inline uint8_t packOffsetCount(int offset, int count) {
    return static_cast<uint8_t>(offset * 8 + count);
}

bool lineReadsOffHook(uint8_t level);

// Code sent with a dial request for a dialled character; nothing for characters that are skipped.
std::optional<uint8_t> dialDigitCode(char c);

// The digit value a character carries in a state word: 0 to 9, 10 for "*", 11 for "#".
int stateDigitValue(char c);

struct StatusReport {
    uint8_t lineLevel = 0;
    uint8_t flags = 0;
};
std::optional<StatusReport> parseStatus(const Reply& reply);

}  // namespace halvic
