/*
 * Passes events from the worker to the host through a ring. post writes the slot after writeIndex
 * and makes sure one dispatcher is pending. startDispatcher reaps ended threads and starts a new
 * one. dispatch holds queueLock, drains the ring and calls the call-back for each event in order.
 */
#include "core/event_queue.h"

#include <system_error>

namespace ostrel::core {

EventQueue::~EventQueue() {
    joinDispatchers();
}

void EventQueue::post(std::int32_t code) {
    // The exchange both tests and sets the flag, so a post that overlaps another one drops its
    // event.
    if (callback_.load() == nullptr || reentry_.exchange(true)) {
        return;
    }
    // A full ring is detected when the next slot would reach readIndex. With readIndex 0 and
    // writeIndex 999, next is 0, so the event is dropped and at most 999 events wait.
    const std::size_t next = (writeIndex_.load() + 1) % kEntries;
    if (next != readIndex_.load()) {
        entries_[next] = code;
        writeIndex_.store(next);
        // Only the post that finds no pending dispatcher starts a thread. dispatch clears the flag
        // when it takes the lock, so later events either join its drain or start a fresh
        // dispatcher.
        if (!dispatcherPending_.exchange(true)) {
            startDispatcher();
        }
    }
    reentry_.store(false);
}

void EventQueue::startDispatcher() {
    std::lock_guard lock(threadsLock_);
    for (auto it = threads_.begin(); it != threads_.end();) {
        // Ended threads are joined and removed here so the list does not grow with every dispatch.
        if (it->done->load()) {
            it->thread.join();
            it = threads_.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        // The done flag is shared, so the thread's copy outlives an erase of the list entry.
        threads_.push_back({std::thread([this, done] {
                                dispatch();
                                done->store(true);
                            }),
                            done});
    } catch (const std::system_error&) {
        // The event stays queued; the next dispatcher delivers it.
        dispatcherPending_.store(false);
    }
}

void EventQueue::dispatch() {
    std::lock_guard lock(queueLock_);
    dispatcherPending_.store(false);
    // A cleared call-back leaves the events in the ring.
    if (callback_.load() == nullptr) {
        return;
    }
    while (readIndex_.load() != writeIndex_.load()) {
        const std::size_t read = (readIndex_.load() + 1) % kEntries;
        const std::int32_t code = entries_[read];
        // readIndex moves on before the call-back runs, so a post made from inside the call-back
        // already finds the slot free.
        readIndex_.store(read);
        // The call-back is reloaded for each event. Once it is cleared, the remaining events are
        // consumed without being delivered.
        if (const TCtiCallback callback = callback_.load()) {
            callback(code);
        }
    }
}

std::size_t EventQueue::liveDispatchers() {
    std::lock_guard lock(threadsLock_);
    std::size_t live = 0;
    for (const auto& dispatcher : threads_) {
        live += dispatcher.done->load() ? 0 : 1;
    }
    return live;
}

void EventQueue::joinDispatchers() {
    // The list is swapped out and joined outside threadsLock. A call-back that posts reaches
    // startDispatcher, which needs that lock, so joining under it could deadlock.
    std::vector<Dispatcher> threads;
    {
        std::lock_guard lock(threadsLock_);
        threads.swap(threads_);
    }
    for (auto& dispatcher : threads) {
        // A host that ends its process from inside the call-back unloads the library on that thread.
        if (dispatcher.thread.get_id() == std::this_thread::get_id()) {
            // A thread cannot join itself; std::thread::join would throw, so this one is detached.
            dispatcher.thread.detach();
        } else {
            dispatcher.thread.join();
        }
    }
}

}  // namespace ostrel::core
