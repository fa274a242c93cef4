/*
 * Runs the scan callback on its own thread every 50 ms until stop clears running_, then sets
 * finished_. A mutex and a condition variable let stop cut a wait short and let waitFinished
 * return as soon as the thread is done.
 */
#include "core/worker.h"

namespace ostrel::core {

// thread_ is declared after every field that run uses, so the thread starts only once they are
// built.
Worker::Worker(Scan scan) : scan_(std::move(scan)), thread_([this] { run(); }) {}

Worker::~Worker() {
    stop();
    thread_.join();
}

void Worker::stop() {
    {
        std::lock_guard lock(mutex_);
        // The flag is cleared under the mutex, so the run loop cannot check it and then miss this
        // notify.
        running_.store(false);
    }
    wake_.notify_all();
}

bool Worker::waitFinished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [this] { return finished_.load(); });
}

void Worker::run() {
    const std::function<bool()> running = [this] { return running_.load(); };
    while (running_.load()) {
        scan_(running);
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kScanPeriod, [this] { return !running_.load(); });
    }
    {
        std::lock_guard lock(mutex_);
        finished_.store(true);
    }
    wake_.notify_all();
}

}  // namespace ostrel::core
