// Serves the boxes on a Unix domain socket: device connections from the library's simulator back
// end and control connections from the ostrel-sim commands.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim_boxes.h"

namespace ostrel::sim {

class SimServer {
public:
    // Binds and listens; throws std::runtime_error when the path is taken by a running server.
    SimServer(SimBoxes& boxes, std::string socketPath);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Accepts connections until stopped.
    void run();
    // Runs the accept loop on a thread of its own.
    void start();
    // Ends the accept loop; safe to call from a signal handler.
    void requestStop();

private:
    struct Connection {
        std::thread thread;
        int fd;  // closed by the reaper after the join, so it is never reused while in use
        std::shared_ptr<std::atomic<bool>> done;
    };

    void serve(int fd);
    void serveDevice(protocol::WireSocket& socket, const std::string& name);
    void reapConnections(bool all);

    SimBoxes& boxes_;
    std::string socketPath_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::thread acceptThread_;
    std::mutex connectionsLock_;
    std::vector<Connection> connections_;
};

}  // namespace ostrel::sim
