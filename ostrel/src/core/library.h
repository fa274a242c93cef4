// Library-wide state: the slot table, the event queue, the worker and the CRC accumulator.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/crc16.h"
#include "core/event_queue.h"
#include "core/slot.h"
#include "core/worker.h"

namespace ostrel::core {

class Library {
public:
    static Library& instance();

    Library() = default;
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    Slot& slot(int index) { return slots_[static_cast<std::size_t>(index)]; }
    EventQueue& events() { return events_; }
    Crc16& crc() { return crc_; }
    void setRawEvents(std::int32_t raw) { rawEvents_.store(raw); }

    // Opens a slot; true only when the box answered and the slot is now polled.
    bool begin(int index, int mode);
    void end(int index);
    // Extracts the slot's number; the text stays valid until the next call for the slot.
    const char* number(int index);

private:
    bool ensureWorker();
    void closeSlot(int index);
    void stopWorker();
    void scan(const std::function<bool()>& running);

    EventQueue events_;
    std::array<Slot, kSlotCount> slots_;
    Crc16 crc_;
    std::atomic<std::int32_t> rawEvents_{0};

    // Serialises opening and closing of slots and with them the worker's start and stop.
    std::mutex lifecycleLock_;
    int openCount_ = 0;
    std::unique_ptr<Worker> worker_;
    // A worker that did not finish within End_Tel's waits; joined before another one starts.
    std::unique_ptr<Worker> retired_;
};

}  // namespace ostrel::core
