/*
 * Polls one slot: it opens the slot's device, reads the status report and closes the handle again
 * before acting on it. From the report it follows ringing, collects DTMF digits into the number
 * buffer and stores caller-ID data bytes at the position the box names. It raises events whose
 * code is the slot index plus 256 times a kind. pollSlot repeats the read every 10 ms for as long
 * as the box keeps delivering data bytes, the worker keeps running and the port stays open.
 */
#include "core/slot_poller.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/tick.h"
#include "device/device_access.h"

namespace ostrel::core {
namespace {

constexpr std::uint32_t kDigitGapMs = 1666;
constexpr std::uint32_t kNumberBeforeRingMs = 6666;
constexpr std::uint8_t kMaxDigits = 20;
constexpr std::uint8_t kMaxDataPosition = 25;
constexpr std::chrono::milliseconds kDataRereadDelay{10};

constexpr std::int32_t kKindRing = 0xFE;
constexpr std::int32_t kKindError = 0xFC;

// The slot index sits in the low byte and the kind above it: slot 3 ringing gives 3 + 0xFE * 256 =
// 65027. Kind 0 means a number is ready, and kinds 1 to 12 are the digits themselves.
std::int32_t eventCode(int index, std::int32_t kind) {
    return index + kind * 256;
}

// Digit code 10 becomes '0', and codes 1 to 9 become '1' to '9'.
char digitCharacter(std::uint8_t digit) {
    return static_cast<char>(digit == 10 ? 0x30 : 0x30 + digit);
}

// Answers whether the box delivered a data byte, so that the slot should be read again.
bool pollOnce(int index, Slot& slot, EventQueue& events, bool rawEvents) {
    auto device = device::openDevice(device::deviceName(index));
    if (!device) {
        slot.setStateBits(kStateError);
        events.post(eventCode(index, kKindError));
        return false;
    }
    // portBusy is true only while the status read is under way.
    slot.portBusy.store(true);
    const auto report = device::readStatus(*device);
    slot.portBusy.store(false);
    // The handle is closed before the report is processed, so each poll holds the device only for
    // the read.
    device.reset();
    if (!report) {
        slot.setStateBits(kStateError);
        events.post(eventCode(index, kKindError));
        return false;
    }
    const auto& r = *report;
    const bool gen2 = slot.portGen2.load();
    // Every successful read refreshes the high byte of the state word with byte 0 of the report.
    slot.setStatusByte(r[0]);

    if (r[7] != 0 && rawEvents) {
        events.post(eventCode(index, r[7]));
    }

    // A second-generation box signals ringing in bit 6 of byte 0, a first-generation box in bit 1
    // of byte 6. ringCount counts consecutive ringing reads and drops to 0 on the first quiet one.
    const bool ringing = gen2 ? (r[0] & 0x40) != 0 : (r[6] & 0x02) != 0;
    slot.ringCount = ringing ? slot.ringCount + 1 : 0;

    // The number is marked ready on the edge where byte 1 falls from non-zero to zero between two
    // reads, so it fires once per data message.
    if (slot.prevDataFlag != 0 && r[1] == 0) {
        slot.setStateBits(kStateNumberReady);
        events.post(eventCode(index, 0));
    }
    slot.prevDataFlag = r[1];

    // Clearing lastDtmf makes the next first-generation digit wait for a second matching read
    // again.
    if (!gen2 && (r[7] & 0x40)) {
        slot.lastDtmf = 0;
    }

    const std::uint8_t digit = r[7] & 0x0F;
    if (digit >= 1 && digit <= 12) {
        // A first-generation box repeats a digit while it is held: take it on the second read.
        if (gen2 || digit == (slot.lastDtmf & 0x0F)) {
            {
                std::lock_guard lock(slot.numberLock);
                const std::uint32_t now = tickCount();
                // The tick is unsigned, so the difference stays right across a wrap. A digit that
                // comes more than 1666 ms after the previous one starts a new number.
                if (now - slot.lastDigitTick > kDigitGapMs) {
                    slot.digitCount = 0;
                }
                // Digits go from position 1 on, because position 0 is kept for the count, and the
                // two zeros after each digit keep the text terminated. Past 20 digits the buffer
                // stays as it is, but the digit still reaches the state word and the event queue.
                if (slot.digitCount < kMaxDigits) {
                    slot.numberBuf[slot.digitCount + 1] = digitCharacter(digit);
                    slot.numberBuf[slot.digitCount + 2] = 0;
                    slot.numberBuf[slot.digitCount + 3] = 0;
                }
                slot.setDigitState(digit);
                slot.digitCount = std::min<std::uint8_t>(slot.digitCount + 1, kMaxDigits);
                slot.lastDigitTick = now;
            }
            events.post(eventCode(index, digit));
        }
        if (!gen2) {
            slot.lastDtmf = r[7];
        }
    }

    bool readAgain = false;
    if (r[1] != 0) {
        // The position is clamped to 25 so that the byte and its two terminating zeros (up to
        // index 27) stay inside the 30-byte buffer.
        const std::uint8_t position = std::min(r[2], kMaxDataPosition);
        std::lock_guard lock(slot.numberLock);
        slot.numberBuf[position] = r[3];
        slot.numberBuf[position + 1] = 0;
        slot.numberBuf[position + 2] = 0;
        readAgain = true;
    }

    // A second-generation box reacts on every ringing read; a first-generation box reacts only on
    // the third consecutive one, which happens once per stretch of ringing.
    if (gen2 ? slot.ringCount > 0 : slot.ringCount == 3) {
        std::unique_lock lock(slot.numberLock);
        // Digits older than 6666 ms when the ring arrives are dropped instead of being reported
        // with it.
        if (tickCount() - slot.lastDigitTick > kNumberBeforeRingMs) {
            slot.digitCount = 0;
        }
        const std::uint8_t digits = slot.digitCount;
        if (digits > 0) {
            // A count of at most 20 leaves bit 7 clear, so extractNumberInPlace starts such a
            // number at position 1.
            slot.numberBuf[0] = digits;
        }
        slot.digitCount = 0;
        // The lock is released before the state bits and events are raised, so it is not held
        // while events are posted.
        lock.unlock();
        slot.setStateBits(kStateRinging);
        events.post(eventCode(index, kKindRing));
        if (digits > 0) {
            // A number dialled in by DTMF before the ring is complete.
            slot.setStateBits(kStateNumberReady);
            events.post(eventCode(index, 0));
        }
    }
    return readAgain;
}

}  // namespace

void pollSlot(int index, Slot& slot, EventQueue& events, bool rawEvents,
              const std::function<bool()>& running) {
    // An error or a read without a data byte ends the loop at once, without sleeping; running and
    // portOpen are checked only after a read has asked for another.
    while (pollOnce(index, slot, events, rawEvents) && running() && slot.portOpen.load()) {
        std::this_thread::sleep_for(kDataRereadDelay);
    }
}

}  // namespace ostrel::core
