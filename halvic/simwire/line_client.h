#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace halvic::simwire {

// One connection to the box simulator: a text line out, a text line back.
class LineClient {
public:
    explicit LineClient(const std::string& socketPath);
    ~LineClient();
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    bool send(const std::string& line);
    // Next line without its end, or nothing after the timeout or when the peer has gone.
    std::optional<std::string> receive(std::chrono::milliseconds timeout);
    std::optional<std::string> request(const std::string& line, std::chrono::milliseconds timeout);
    // Discards whatever has arrived without waiting: the number of bytes, or -1 once the peer has gone.
    long drain();

private:
    int fd_ = -1;
    std::string pending_;
};

// Writes all of text to a connected socket, retrying after interruptions; false once the peer has gone.
bool sendAll(int fd, const std::string& text);

// The simulator's socket path from HALVIC_SIM, empty when the variable is unset.
std::string socketPathFromEnvironment();

// Replies start with "OK" and may carry one argument after a blank.
std::optional<std::string> okPayload(const std::optional<std::string>& reply);

}  // namespace halvic::simwire
