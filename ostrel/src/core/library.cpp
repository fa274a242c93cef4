/*
 * Holds the process-wide Library. begin opens a slot under lifecycleLock after checking the box
 * and its generation, and starts the shared worker on the first open. The worker repeatedly calls
 * scan, which polls every open slot. end closes a slot, and the last close stops the worker.
 * number copies the slot's extracted caller number into per-slot text.
 */
#include "core/library.h"

#include <chrono>
#include <system_error>

#include "core/number_text.h"
#include "core/slot_poller.h"
#include "device/device_access.h"

namespace ostrel::core {
namespace {
// stopWorker waits 500 ms and then up to 3000 ms more, 3.5 s in all, before it retires the worker.
constexpr std::chrono::milliseconds kStopWait{500};
constexpr std::chrono::milliseconds kStopWaitMore{3000};
}  // namespace

Library& Library::instance() {
    // The function-local static is built on the first call, with thread-safe initialisation, and
    // destroyed at process exit.
    static Library library;
    return library;
}

Library::~Library() {
    {
        std::lock_guard lock(lifecycleLock_);
        worker_.reset();
        retired_.reset();
    }
    // Outside the lifecycle lock: a call-back still running may call End_Tel.
    events_.setCallback(nullptr);
    events_.joinDispatchers();
}

bool Library::begin(int index, int mode) {
    Slot& entry = slot(index);
    entry.takeState();
    std::lock_guard lock(lifecycleLock_);
    // A slot that is already open is refused, and its settings stay untouched.
    if (entry.portOpen.load()) {
        return false;
    }
    // The config byte is reset on every open, so shield bits from an earlier session do not carry
    // over.
    entry.configByte.store(kConfigByteStart);
    {
        std::lock_guard numberLock(entry.numberLock);
        entry.digitCount = 0;
    }
    if (!device::probeDevice(index)) {
        return false;
    }
    // The generation is known before the slot is polled, so its first poll reads the right bits.
    const int generation = device::boxGeneration(index);
    // Generation 0 fails the open; only 2 marks a second-generation box.
    if (generation == 0) {
        return false;
    }
    entry.portGen2.store(generation == 2);
    if (!ensureWorker()) {
        return false;
    }
    // The slot is marked open and counted before the mode requests. That way closeSlot can undo
    // both on failure, and when this was the only slot it also stops the worker just started.
    entry.portOpen.store(true);
    ++openCount_;
    if (!device::sendModeRequests(index, generation, mode)) {
        closeSlot(index);
        return false;
    }
    return true;
}

void Library::end(int index) {
    std::lock_guard lock(lifecycleLock_);
    closeSlot(index);
}

void Library::closeSlot(int index) {
    // The exchange makes closing idempotent: a second end, or an end for a slot never opened,
    // leaves openCount_ alone.
    if (!slot(index).portOpen.exchange(false)) {
        return;
    }
    if (--openCount_ == 0) {
        stopWorker();
    }
}

bool Library::ensureWorker() {
    if (worker_) {
        return true;
    }
    // The retired worker is released before a new one is created, so at most one of each exists.
    retired_.reset();
    try {
        // Creating the worker can throw std::system_error when its thread cannot start; begin then
        // fails.
        worker_ = std::make_unique<Worker>([this](const std::function<bool()>& running) { scan(running); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void Library::stopWorker() {
    worker_->stop();
    // The longer wait runs only when the first one ran out.
    if (worker_->waitFinished(kStopWait) || worker_->waitFinished(kStopWaitMore)) {
        worker_.reset();
    } else {
        // A worker that is still running is kept instead of destroyed, so end returns without
        // waiting any longer.
        retired_ = std::move(worker_);
    }
}

void Library::scan(const std::function<bool()>& running) {
    // running is checked before each slot, so a stop ends the scan before the next slot is polled.
    for (int index = 0; index < kSlotCount && running(); ++index) {
        Slot& entry = slot(index);
        if (entry.portOpen.load()) {
            pollSlot(index, entry, events_, rawEvents_.load() != 0, running);
        }
    }
}

const char* Library::number(int index) {
    Slot& entry = slot(index);
    std::lock_guard lock(entry.numberLock);
    // The number is extracted in place and copying starts at the returned index. It stops at a
    // NUL, at the end of the buffer, or one byte before the end of numberText, which leaves room
    // for the terminator.
    std::size_t from = extractNumberInPlace(entry.numberBuf);
    std::size_t to = 0;
    while (from < kNumberBufSize && entry.numberBuf[from] != 0 && to + 1 < entry.numberText.size()) {
        entry.numberText[to++] = static_cast<char>(entry.numberBuf[from++]);
    }
    entry.numberText[to] = '\0';
    // The pointer refers to the slot's own array, which the next call for the slot overwrites.
    return entry.numberText.data();
}

}  // namespace ostrel::core
