#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace halvic::test {

// `halvic-sim serve` as a child process on a socket of its own in a fresh temporary folder.
class SimProcess {
public:
    explicit SimProcess(const std::string& simulatorPath);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& socketPath() const { return socketPath_; }
    // Ends the simulator and starts a fresh one on the same socket, as an operator restarting it would.
    bool restart();
    bool running() const { return pid_ > 0; }

    // Sends one request; the text after "OK", or "ERR ..." when the simulator refused it.
    std::string ask(const std::string& line);
    std::vector<std::string> requests(int box);

private:
    bool start();
    void stop();

    std::string simulatorPath_;
    std::string folder_;
    std::string socketPath_;
    pid_t pid_ = -1;
};

}  // namespace halvic::test
