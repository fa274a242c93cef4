// The polling worker: one thread that scans every open slot, then sleeps 50 ms, until stopped.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ostrel::core {

class Worker {
public:
    // The scan gets a predicate that tells whether the worker should go on.
    using Scan = std::function<void(const std::function<bool()>& running)>;

    static constexpr std::chrono::milliseconds kScanPeriod{50};

    // Starts the thread; throws std::system_error when it cannot be created.
    explicit Worker(Scan scan);
    // Stops the worker and waits for it to end.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Clears WorkerRunning; the worker ends at its next check.
    void stop();
    // Waits at most `timeout` for WorkerFinished.
    bool waitFinished(std::chrono::milliseconds timeout);

private:
    void run();

    Scan scan_;
    std::atomic<bool> running_{true};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace ostrel::core
