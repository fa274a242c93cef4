#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace halvic {

// A stop request that also cuts short every sleep of the thread told to stop.
class StopSignal {
public:
    void raise() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            raised_ = true;
        }
        wake_.notify_all();
    }
    bool raised() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return raised_;
    }
    // False when the sleep was cut short by a stop.
    bool sleepFor(std::chrono::milliseconds duration) {
        std::unique_lock<std::mutex> lock(mutex_);
        return !wake_.wait_for(lock, duration, [this] { return raised_; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool raised_ = false;
};

}  // namespace halvic
