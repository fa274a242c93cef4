#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TDMWater;

// A second connection to the same database, used only to read lists, in a thread of its own: a long list
// neither waits for a posting nor holds one up, and the windows stay responsive while it is read. Each
// statement sees the database as one moment: never half of a posting. Jobs run one after another.
class ListConnection {
public:
    // Runs with the reader's data module; with none when the connection closes before the job began.
    using Job = std::function<void(TDMWater* reader)>;

    ListConnection();
    // Waits for the job in hand; jobs not yet begun run without a reader.
    ~ListConnection();
    ListConnection(const ListConnection&) = delete;
    ListConnection& operator=(const ListConnection&) = delete;

    void post(Job job);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
