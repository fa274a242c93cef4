// Requests of the exports that act on the line and the box's settings; each answers whether the
// device opened and the vendor request succeeded.
#pragma once

#include <cstdint>

#include "core/slot.h"

namespace ostrel::core {

bool setExPort(int slot, std::uint8_t value);
bool sendDtmf(int slot, std::uint8_t digit);
bool hookup(int slot, bool offHook);
bool shield(int slot, Slot& entry, bool on);
bool setupFsk(int slot, std::uint8_t a, std::uint8_t b, std::uint8_t c);

}  // namespace ostrel::core
