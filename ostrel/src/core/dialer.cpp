/*
 * Dials on the caller's thread and blocks until done. It lifts the line, waits 100 ms and walks at
 * most 200 characters, turning each into a DTMF code. Each tone is a digit request, 200 ms, the
 * tone-off code 0x1F and another 200 ms.
 */
#include "core/dialer.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "core/line_requests.h"

namespace ostrel::core {
namespace {

using std::chrono::milliseconds;

// Characters past the 200th are ignored, and dial still answers true.
constexpr int kMaxCharacters = 200;
constexpr std::uint8_t kToneOff = 0x1F;
constexpr milliseconds kAfterOffHook{100};
constexpr milliseconds kToneLength{200};
constexpr milliseconds kCommaPause{500};
constexpr milliseconds kBlankPause{1000};

bool sendTone(int slot, std::uint8_t code) {
    if (!sendDtmf(slot, code)) {
        return false;
    }
    std::this_thread::sleep_for(kToneLength);
    if (!sendDtmf(slot, kToneOff)) {
        return false;
    }
    std::this_thread::sleep_for(kToneLength);
    return true;
}

}  // namespace

bool dial(int slot, const char* text) {
    if (!hookup(slot, true)) {
        return false;
    }
    std::this_thread::sleep_for(kAfterOffHook);
    // For example "12,3" takes about 100 + 400 + 400 + 500 + 400 = 1800 ms, plus the time of the
    // requests.
    for (int i = 0; i < kMaxCharacters && text[i] != '\0'; ++i) {
        const char c = text[i];
        std::uint8_t code;
        switch (c) {
            // '0' needs its own code because its low nibble is 0.
            case '0':
                code = 0x0A;
                break;
            case '*':
                code = 0x0B;
                break;
            case '#':
                code = 0x0C;
                break;
            case ',':
                std::this_thread::sleep_for(kCommaPause);
                continue;
            case ' ':
                std::this_thread::sleep_for(kBlankPause);
                continue;
            case '(':
            case ')':
            case '-':
            case '~':
                continue;
            // '1' to '9' map to 1 to 9 through their low nibble. Any other character also sends
            // its low nibble, so 'A' (0x41) sends 1.
            default:
                code = static_cast<std::uint8_t>(c & 0x0F);
        }
        // On a failed request the remaining characters are not sent and the line is left off-hook.
        if (!sendTone(slot, code)) {
            return false;
        }
    }
    return true;
}

}  // namespace ostrel::core
