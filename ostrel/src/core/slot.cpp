/*
 * Updates parts of the shared state word in compare-exchange loops, so bits that other threads set
 * or clear between the load and the store are kept.
 */
#include "core/slot.h"

namespace ostrel::core {

void Slot::setStatusByte(std::uint8_t status) {
    std::uint16_t current = stateWord.load();
    while (!stateWord.compare_exchange_weak(current,
                                            static_cast<std::uint16_t>((current & 0x00FF) | (status << 8)))) {
    }
}

void Slot::setDigitState(std::uint8_t digit) {
    std::uint16_t current = stateWord.load();
    std::uint16_t next;
    do {
        // Keeps the status byte and bits 0 to 2, puts the digit into bits 4 to 7 and sets the
        // digit flag: digit 5 gives a low byte of 0x58 plus any kept bits.
        next = static_cast<std::uint16_t>((current & 0xFF00) | (current & 0x07) | (digit << 4) | kStateDigit);
    } while (!stateWord.compare_exchange_weak(current, next));
}

}  // namespace ostrel::core
