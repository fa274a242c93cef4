/*
 * Runs posted jobs one at a time on a worker thread that owns a list-reading data module; the
 * destructor stops the thread and hands unstarted jobs a null reader.
 */
#include "data/listconnection.h"

#include "data/dmwater.h"

// thread_ is declared last, so the mutex, queue and flag already exist when run starts.
ListConnection::ListConnection() : thread_([this] { run(); }) {}

ListConnection::~ListConnection() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Because the thread has been joined, the leftover jobs below run on the destroying thread,
    // after the worker's module has closed.
    thread_.join();
    for (const Job& job : jobs_)
        job(nullptr);
}

void ListConnection::post(Job job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ListConnection::run() {
    // The reader's own data module: it connects with the first job and closes with the thread.
    TDMWater reader(TDMWater::Use::Lists);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // A stop takes precedence over queued jobs; they stay in jobs_ for the destructor.
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The job runs outside the lock, so post can keep queuing while it reads.
        job(&reader);
    }
}
