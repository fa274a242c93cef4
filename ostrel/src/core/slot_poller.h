// One poll of one slot: read the box's status report, follow ringing, DTMF digits and caller-ID
// data, update the slot and raise events.
#pragma once

#include <functional>

#include "core/event_queue.h"
#include "core/slot.h"

namespace ostrel::core {

// `running` is checked before each re-read of a slot that is delivering a data message.
void pollSlot(int index, Slot& slot, EventQueue& events, bool rawEvents,
              const std::function<bool()>& running);

}  // namespace ostrel::core
