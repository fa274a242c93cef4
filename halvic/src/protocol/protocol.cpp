/*
 * Maps dialled and state characters to the box's codes, tests a line level and takes the two
 * status fields from an acknowledged status reply.
 */
#include "protocol.h"

namespace halvic {

bool lineReadsOffHook(uint8_t level) {
    return (level > 0xBA && level < 0xDA) || (level > 0x4D && level < 0xA5);
}

std::optional<uint8_t> dialDigitCode(char c) {
    // '1' to '9' go out as their own values, for example '7' as 7.
    if (c >= '1' && c <= '9') {
        return static_cast<uint8_t>(c - '0');
    }
    switch (c) {
        case '0':
            return 0x0A;
        case '#':
            return 0x0B;
        case '*':
            return 0x0C;
        case ',':
            return 0x00;
        default:
            return std::nullopt;
    }
}

int stateDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c == '*') {
        return 10;
    }
    if (c == '#') {
        return 11;
    }
    // Any other character counts the same as '0'.
    return 0;
}

std::optional<StatusReport> parseStatus(const Reply& reply) {
    if (!repliesTo(reply, cmd::kStatus) || reply[1] != kAck) {
        return std::nullopt;
    }
    // Only an acknowledged status reply yields a report.
    return StatusReport{reply[6], reply[7]};
}

}  // namespace halvic
