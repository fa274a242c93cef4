// Ostrel's polling of one slot, fed with status reports from the input in place of the kernel driver. The
// first byte chooses the box generation (bit 0), raw events (bit 1) and the slot (the rest). Then each record
// is a control byte and an 8-byte report: control & 3 == 3, the device does not open; == 2, the read
// delivers (control >> 2) & 7 bytes only; control & 4, the host takes the number after that poll. Whatever
// the box sends, the number handed to the host is digits only and ends within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/library.h"
#include "core/slot_poller.h"
#include "device/cti_device.h"
#include "ostrel/protocol/cti_requests.h"

namespace {

struct Record {
    std::uint8_t control = 0;
    const std::uint8_t* report = nullptr;
};

Record current;

class ScriptedDevice : public ostrel::device::CtiDevice {
public:
    bool control(std::uint32_t code, const void*, std::size_t, void* output, std::size_t outputSize,
                 std::size_t& returned) override {
        if (code != ostrel::protocol::kStatusReadCode)
            return false;
        const std::size_t delivered =
            (current.control & 3) == 2 ? (current.control >> 2) & 7 : ostrel::protocol::kStatusReportSize;
        returned = delivered < outputSize ? delivered : outputSize;
        std::memcpy(output, current.report, returned);
        return true;
    }
};

void checkNumber(const char* text) {
    const std::size_t length = strnlen(text, ostrel::core::kNumberBufSize);
    if (length >= ostrel::core::kNumberBufSize)
        std::abort();
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            std::abort();
}

}  // namespace

// The device back end of the library, replaced by the script.
namespace ostrel::device {

std::string deviceName(int slot) {
    return "QDusbCTI-" + std::to_string(slot);
}

std::unique_ptr<CtiDevice> openDevice(const std::string&) {
    if ((current.control & 3) == 3)
        return nullptr;
    return std::make_unique<ScriptedDevice>();
}

}  // namespace ostrel::device

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    using namespace ostrel::core;
    Library library;
    const int index = data[0] >> 2;
    Slot& slot = library.slot(index);
    slot.portGen2.store((data[0] & 1) != 0);
    slot.portOpen.store(true);
    const bool rawEvents = (data[0] & 2) != 0;
    constexpr std::size_t recordSize = 1 + ostrel::protocol::kStatusReportSize;
    for (std::size_t at = 1; at + recordSize <= size; at += recordSize) {
        current = {data[at], data + at + 1};
        // Not running: one read per poll, without the pause before re-reading a slot that delivers data.
        pollSlot(index, slot, library.events(), rawEvents, [] { return false; });
        if (current.control & 4)
            checkNumber(library.number(index));
    }
    checkNumber(library.number(index));
    slot.portOpen.store(false);
    return 0;
}
