#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim_box.h"

namespace halvic::sim {

// Runs the boxes and answers one text line per request on a Unix domain socket.
class SimServer {
public:
    explicit SimServer(std::string socketPath);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    bool listening() const { return listenFd_ >= 0; }
    // Serves until `stop` is set.
    void run(const std::atomic<bool>& stop);

    struct Answer {
        std::string line;
        bool watch = false;                 // WATCH turns the connection into a change feed
        std::chrono::milliseconds hold{0};  // a box answering late
    };
    // One request line and its answer.
    Answer execute(const std::string& line);

private:
    struct HeldAnswer {
        std::string line;
        Clock::time_point due;
    };
    struct Client {
        int fd;
        std::string pending;
        bool watching = false;
        // Later lines of this client wait behind it, so answers keep their order.
        std::optional<HeldAnswer> held;
    };

    std::string command(const std::string& line);
    SimBox* find(const std::string& id);
    SimBox* findEz(int index);
    void assignEzIndex(SimBox& box);
    void hidSetChanged();
    std::string attach(const std::string& kind);
    std::string detach(const std::string& id);
    std::string hidWrite(SimBox* box, const std::string& image);
    std::string hidRead(SimBox* box);
    Answer ezTransfer(const std::string& index, const std::string& transmit);
    void handleSwitch(SimBox& box, bool switched);
    void acceptClient();
    bool serveClient(Client& client);
    bool answerLines(Client& client);
    bool sendHeld(Client& client, Clock::time_point now);
    int pollTimeout(Clock::time_point now) const;

    std::string socketPath_;
    int listenFd_ = -1;
    int nextId_ = 1;
    std::vector<std::unique_ptr<SimBox>> boxes_;
    std::vector<Client> clients_;
    bool hidSetChanged_ = false;
};

}  // namespace halvic::sim
