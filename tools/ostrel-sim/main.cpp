// ostrel-sim: emulates CTI boxes for the Ostrel library and controls them.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ostrel/protocol/sim_wire.h"
#include "sim_server.h"

namespace {

// Milliseconds that connectTo may take for a control command.
constexpr int kControlTimeoutMs = 5000;

// Set only while serve()'s server exists, so the signal handler reaches a live server or nothing.
ostrel::sim::SimServer* runningServer = nullptr;

void onStopSignal(int) {
    if (runningServer != nullptr) {
        runningServer->requestStop();
    }
}

int usage() {
    std::cerr << "usage: ostrel-sim serve\n"
                 "       ostrel-sim attach SLOT gen1|gen2 | detach SLOT | ring SLOT [POLLS]\n"
                 "       ostrel-sim dtmf SLOT DIGITS | cid SLOT HEX | report SLOT HEX\n"
                 "       ostrel-sim fail SLOT N | requests SLOT\n"
                 "The socket is the one named by OSTREL_SIM.\n";
    return 2;
}

int serve(const std::string& socketPath) {
    ostrel::sim::SimBoxes boxes;
    try {
        ostrel::sim::SimServer server(boxes, socketPath);
        runningServer = &server;
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        // Blocks until a signal makes the handler call requestStop().
        server.run();
        runningServer = nullptr;
    } catch (const std::exception& error) {
        std::cerr << "ostrel-sim: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

int control(const std::string& socketPath, const std::string& command) {
    namespace p = ostrel::protocol;
    auto socket = p::WireSocket::connectTo(socketPath, kControlTimeoutMs);
    if (!socket) {
        std::cerr << "ostrel-sim: no simulator serves " << socketPath << '\n';
        return 1;
    }
    // The command goes out as one frame tagged kControlHello; a failed send skips the receive.
    const auto answer =
        socket->sendFrame(p::tagged(p::kControlHello, command)) ? socket->receiveFrame() : std::nullopt;
    if (!answer || answer->empty()) {
        std::cerr << "ostrel-sim: the simulator did not answer\n";
        return 1;
    }
    // Byte 0 of the answer is its status, where 1 means success, and the rest is text.
    const std::string text(answer->begin() + 1, answer->end());
    if ((*answer)[0] != 1) {
        std::cerr << "ostrel-sim: " << text << '\n';
        return 1;
    }
    // The answer text is printed as it is, with no newline added.
    std::cout << text;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* socketPath = std::getenv("OSTREL_SIM");
    if (argc < 2) {
        return usage();
    }
    // Checked after argc, so running with no arguments shows the usage even when OSTREL_SIM is
    // unset.
    if (socketPath == nullptr || *socketPath == '\0') {
        std::cerr << "ostrel-sim: set OSTREL_SIM to the simulator's socket path\n";
        return 2;
    }
    const std::string command = argv[1];
    if (command == "serve") {
        return argc == 2 ? serve(socketPath) : usage();
    }
    // The command and its arguments are joined by single spaces into one line, as in "ring 2 5".
    std::string text = command;
    for (int i = 2; i < argc; ++i) {
        text += ' ';
        text += argv[i];
    }
    return control(socketPath, text);
}
