/*
 * Builds one vendor request per line action and sends it to the slot's box through
 * device::vendorRequest. Port and DTMF values carry their complement in the high byte; shield and
 * FSK values do not.
 */
#include "core/line_requests.h"

#include "device/device_access.h"

namespace ostrel::core {

namespace p = protocol;

constexpr std::uint8_t kOffHook = 0xFA;
constexpr std::uint8_t kOnHook = 0xFE;
constexpr std::uint8_t kShieldBit = 0x20;

bool setExPort(int slot, std::uint8_t value) {
    return device::vendorRequest(slot, {p::kRequestPort, p::withComplement(value)});
}

// The digit gets bit 7 set before the complement is added, so digit 5 becomes 0x85 and the value
// sent is 0x7A85.
bool sendDtmf(int slot, std::uint8_t digit) {
    return device::vendorRequest(slot, {p::kRequestDtmf, p::withComplement(digit | 0x80)});
}

// Off-hook sends port value 0x05FA and on-hook sends 0x01FE.
bool hookup(int slot, bool offHook) {
    return setExPort(slot, offHook ? kOffHook : kOnHook);
}

bool shield(int slot, Slot& entry, bool on) {
    // fetch_or and fetch_and return the old byte, so the bit is applied once more to get the
    // stored value. For example 0x41 becomes 0x61, and bit 7 is masked off only in what is sent.
    const std::uint8_t config = on ? entry.configByte.fetch_or(kShieldBit) | kShieldBit
                                   : entry.configByte.fetch_and(static_cast<std::uint8_t>(~kShieldBit)) &
                                         static_cast<std::uint8_t>(~kShieldBit);
    return device::vendorRequest(slot, {p::kRequestPort, static_cast<std::uint16_t>(config & 0x7F)});
}

bool setupFsk(int slot, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    // b fills the high nibble and c the low nibble of the high byte, so a = 1, b = 2, c = 3 sends
    // 0x2301. Results above 0xFF wrap.
    const auto high = static_cast<std::uint8_t>((b * 16 + c) & 0xFF);
    return device::vendorRequest(slot, {p::kRequestMode, static_cast<std::uint16_t>(a | (high << 8))});
}

}  // namespace ostrel::core
