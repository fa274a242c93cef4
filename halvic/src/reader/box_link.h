#pragma once

#include <memory>

#include "../hid/hid_controller.h"
#include "../protocol/protocol.h"
#include "stop_signal.h"

namespace halvic {

// The way a reader reaches its box: one request out, one reply back.
class BoxLink {
public:
    virtual ~BoxLink() = default;
    // False when the transaction failed; `reply` is zero when the box did not answer.
    virtual bool transact(const Request& request, Reply& reply, StopSignal& stop) = 0;
    // One more read of an input report whose data is not used (HID path only).
    virtual void readAndDrop(StopSignal& stop) = 0;
    virtual bool isHid() const = 0;
    virtual int ezIndex() const = 0;
};

std::unique_ptr<BoxLink> makeHidLink(std::unique_ptr<HidDevice> device);
std::unique_ptr<BoxLink> makeEzLink(int index);

}  // namespace halvic
