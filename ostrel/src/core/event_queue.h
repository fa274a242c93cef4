// Events from the worker to the host: a ring of 1000 entries of which at most 999 wait, delivered
// in order by short-lived dispatcher threads that take QueueLock one at a time.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ostrel/ostrel.h"

namespace ostrel::core {

class EventQueue {
public:
    static constexpr std::size_t kEntries = 1000;

    EventQueue() = default;
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    void setCallback(TCtiCallback callback) { callback_.store(callback); }

    // Queues an event and starts a dispatcher for it. Dropped without notice when no call-back is
    // set, when 999 events wait already, or while another event is being queued.
    void post(std::int32_t code);

    // Dispatcher threads that have not ended yet.
    std::size_t liveDispatchers();

    // Waits until every dispatcher thread has ended.
    void joinDispatchers();

private:
    struct Dispatcher {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void startDispatcher();
    void dispatch();

    std::atomic<TCtiCallback> callback_{nullptr};
    std::array<std::int32_t, kEntries> entries_{};
    std::atomic<std::size_t> writeIndex_{0};
    std::atomic<std::size_t> readIndex_{0};
    std::atomic<bool> reentry_{false};
    std::mutex queueLock_;

    // A dispatcher that has been started but has not yet taken QueueLock takes every event queued
    // before it does, so one such thread is enough: threads stay bounded even with a slow host.
    std::atomic<bool> dispatcherPending_{false};
    std::mutex threadsLock_;
    std::vector<Dispatcher> threads_;
};

}  // namespace ostrel::core
