// The flat exports: argument masking and table look-ups in front of the core.
#include <cstring>

#include "core/dialer.h"
#include "core/library.h"
#include "core/line_requests.h"
#include "device/device_access.h"
#include "ostrel/ostrel.h"

using ostrel::core::Library;
using ostrel::core::slotOf;

namespace {
constexpr int32_t kVersion = 101;
constexpr std::size_t kSerialSize = 7;
const std::uint8_t kSerial[kSerialSize] = {};

// Turns a core result into the 1 or 0 the exports answer.
int32_t answer(bool ok) {
    return ok ? 1 : 0;
}
}  // namespace

extern "C" {

OSTREL_API int32_t OSTREL_CALL V(void) {
    return kVersion;
}

// The callback is installed before the raw flag is set, and the flag comes back unchanged.
OSTREL_API int32_t OSTREL_CALL Setup_Tel(TCtiCallback callback, int32_t raw) {
    Library& library = Library::instance();
    library.events().setCallback(callback);
    library.setRawEvents(raw);
    return raw;
}

OSTREL_API int32_t OSTREL_CALL Begin_Tel(int32_t port, int32_t mode) {
    // Only bits 0 to 6 of port choose the slot, so ports 5 and 133 reach the same slot; mode keeps
    // only its low three bits.
    return answer(Library::instance().begin(slotOf(port), mode & 7));
}

OSTREL_API int32_t OSTREL_CALL End_Tel(int32_t port) {
    // End_Tel answers 1 whatever state the slot is in.
    Library::instance().end(slotOf(port));
    return 1;
}

OSTREL_API const char* OSTREL_CALL GetNumber_Tel(int32_t port) {
    return Library::instance().number(slotOf(port));
}

OSTREL_API int32_t OSTREL_CALL GetKHTState(int32_t port, uint16_t* state) {
    // Reading the state clears flag bits 0 to 3, so each flag reaches only one reader. A null
    // pointer skips the read and still answers 1.
    if (state != nullptr) {
        *state = Library::instance().slot(slotOf(port)).takeState();
    }
    return 1;
}

// Check_Tel and GetTimer_Tel ignore their arguments and always give fixed answers.
OSTREL_API int32_t OSTREL_CALL Check_Tel(int32_t, int32_t) {
    return 1;
}

OSTREL_API int32_t OSTREL_CALL GetTimer_Tel(int32_t) {
    return 0;
}

OSTREL_API int32_t OSTREL_CALL SetConfig_USB(int32_t port, int32_t code, int32_t value) {
    // Bits above the low byte of code and the low 16 bits of value are dropped: a value of 0x12345
    // sends 0x2345.
    return answer(ostrel::device::vendorRequest(
        slotOf(port), {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint16_t>(value & 0xFFFF)}));
}

OSTREL_API int32_t OSTREL_CALL GetData_USB(int32_t port, uint8_t* buffer) {
    const auto report = ostrel::device::readStatus(slotOf(port));
    if (!report) {
        return 0;
    }
    // buffer must hold the whole report. A null buffer only skips the copy; the read still happens
    // and 1 is answered.
    if (buffer != nullptr) {
        std::memcpy(buffer, report->data(), report->size());
    }
    return 1;
}

OSTREL_API int32_t OSTREL_CALL SetExPort(int32_t port, int32_t value) {
    return answer(ostrel::core::setExPort(slotOf(port), static_cast<std::uint8_t>(value & 0xFF)));
}

OSTREL_API int32_t OSTREL_CALL DiaDTMF(int32_t port, int32_t digit) {
    return answer(ostrel::core::sendDtmf(slotOf(port), static_cast<std::uint8_t>(digit & 0xFF)));
}

OSTREL_API int32_t OSTREL_CALL Hookup_Tel(int32_t port, uint8_t offHook) {
    return answer(ostrel::core::hookup(slotOf(port), offHook != 0));
}

OSTREL_API int32_t OSTREL_CALL Shield_Tel(int32_t port, uint8_t on) {
    const int slot = slotOf(port);
    return answer(ostrel::core::shield(slot, Library::instance().slot(slot), on != 0));
}

OSTREL_API int32_t OSTREL_CALL SetupFSK_Tel(int32_t port, int32_t a, int32_t b, int32_t c) {
    return answer(ostrel::core::setupFsk(slotOf(port), static_cast<std::uint8_t>(a & 0xFF),
                                         static_cast<std::uint8_t>(b & 0xFF),
                                         static_cast<std::uint8_t>(c & 0xFF)));
}

OSTREL_API int32_t OSTREL_CALL Dial_Tel(int32_t port, const char* digits) {
    // A null digit string fails without touching the device.
    return answer(digits != nullptr && ostrel::core::dial(slotOf(port), digits));
}

OSTREL_API int32_t OSTREL_CALL UpdataCRC(int32_t byte) {
    // Only the low byte of the argument goes into the CRC.
    return Library::instance().crc().update(static_cast<std::uint8_t>(byte & 0xFF));
}

OSTREL_API void OSTREL_CALL ClrCRC(void) {
    Library::instance().crc().clear();
}

// Copies kSerialSize bytes when a buffer is given, and answers 0 either way.
OSTREL_API int32_t OSTREL_CALL GetSN(uint8_t* buffer) {
    if (buffer != nullptr) {
        std::memcpy(buffer, kSerial, kSerialSize);
    }
    return 0;
}

}  // extern "C"
