/*
 * Runs `halvic-sim serve` as a child process for the tests and talks to it one line per
 * connection. The constructor makes a private temporary folder, and the child gets that folder's
 * socket path through HALVIC_SIM. start forks the child and polls until the socket accepts a
 * connection. stop ends the child with SIGTERM and reaps it, restart chains the two on the same
 * socket, ask opens a fresh client for each request, and requests splits one reply on commas.
 */
#include "sim_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "line_client.h"

namespace halvic::test {

namespace {
using namespace std::chrono_literals;
}

SimProcess::SimProcess(const std::string& simulatorPath) : simulatorPath_(simulatorPath) {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvic-test-XXXXXX").string();
    // When the folder cannot be made, no child is started, pid_ stays -1 and running() reports
    // false.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    folder_ = pattern;
    socketPath_ = folder_ + "/sim.sock";
    start();
}

SimProcess::~SimProcess() {
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool SimProcess::restart() {
    stop();
    return start();
}

bool SimProcess::start() {
    pid_ = ::fork();
    // Only the child sets HALVIC_SIM, so the test process's own environment is left as it was.
    if (pid_ == 0) {
        ::setenv("HALVIC_SIM", socketPath_.c_str(), 1);
        ::execl(simulatorPath_.c_str(), simulatorPath_.c_str(), "serve", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        simwire::LineClient probe(socketPath_);
        if (probe.connected()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

void SimProcess::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

std::string SimProcess::ask(const std::string& line) {
    simwire::LineClient link(socketPath_);
    const auto reply = link.request(line, 10s);
    if (!reply) {
        return "ERR no answer";
    }
    // A reply that okPayload does not accept is returned whole, which is how "ERR ..." texts reach
    // the caller.
    const auto payload = simwire::okPayload(reply);
    return payload ? *payload : *reply;
}

std::vector<std::string> SimProcess::requests(int box) {
    std::vector<std::string> out;
    std::istringstream in(ask("REQUESTS " + std::to_string(box)));
    std::string request;
    while (std::getline(in, request, ',')) {
        out.push_back(request);
    }
    return out;
}

}  // namespace halvic::test
