// Control program of the caller-ID box simulator: `serve` runs the boxes, the other commands talk to it.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "line_client.h"
#include "sim_server.h"

namespace {
using namespace std::chrono_literals;
// Set from the signal handler and handed to server.run as its stop request.
std::atomic<bool> stopRequested{false};

void onSignal(int) {
    stopRequested.store(true);
}

const char kUsage[] =
    "usage: halvic-sim COMMAND   (the socket is named by HALVIC_SIM)\n"
    "  serve                            run the boxes until interrupted\n"
    "  attach hid|ez                    add a box, print its id\n"
    "  detach ID                        unplug a box\n"
    "  ring ID [TIMES [ON_MS OFF_MS]]   ring the line (default once, 1000 on, 3000 off)\n"
    "  call ID NUMBER [sdmf|mdmf|dtmf]  ring once, then deliver the number (mdmf by default)\n"
    "  data ID NUMBER [sdmf|mdmf|dtmf]  deliver the number at once, without ringing\n"
    "  line ID onhook|offhook           lift or drop the telephone on the line\n"
    "  requests ID                      the requests the box received, one per line, hex\n"
    "  mute ID on|off                   the box stops (or resumes) answering\n"
    "  garble ID on|off                 the box answers with wrong reply codes\n"
    "  failafter ID N [CODE]            the box stops answering after N more requests (of command CODE)\n"
    "  delay ID MS [CODE]               the box answers (command CODE) MS milliseconds late\n"
    "  drain ID on|off                  the box keeps reporting old caller-ID data (flag 0x02)\n"
    "  list                             the boxes: id, kind and Ezdll index\n";

int serve(const std::string& path) {
    halvic::sim::SimServer server(path);
    if (!server.listening()) {
        std::cerr << "halvic-sim: cannot listen on " << path << "\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    server.run(stopRequested);
    return 0;
}

std::string upper(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char keeps toupper defined for bytes above 127.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    // Every command, serve included, needs the socket path; a missing one exits with 2, like a
    // usage error.
    const std::string path = halvic::simwire::socketPathFromEnvironment();
    if (path.empty()) {
        std::cerr << "halvic-sim: set HALVIC_SIM to the simulator's socket path\n";
        return 2;
    }
    const std::string command = argv[1];
    // Only the exact lower-case "serve" runs the server; any other word is sent to it.
    if (command == "serve") {
        return serve(path);
    }
    // The command word is upper-cased and the arguments are kept as typed, joined by single
    // spaces, so "ring 3 2" becomes "RING 3 2".
    std::string line = upper(command);
    for (int i = 2; i < argc; ++i) {
        line += std::string(" ") + argv[i];
    }
    halvic::simwire::LineClient link(path);
    // No reply within five seconds exits with 1.
    const auto reply = link.request(line, 5000ms);
    if (!reply) {
        std::cerr << "halvic-sim: no answer from the simulator at " << path << "\n";
        return 1;
    }
    // A reply that is not an ok reply is printed whole as the error.
    const auto payload = halvic::simwire::okPayload(reply);
    if (!payload) {
        std::cerr << "halvic-sim: " << *reply << "\n";
        return 1;
    }
    // Compared with the word as typed, so only "requests" splits the comma-separated payload one
    // request per line; for other commands an empty payload prints nothing.
    if (command == "requests") {
        std::istringstream lines(*payload);
        std::string request;
        while (std::getline(lines, request, ',')) {
            std::cout << request << "\n";
        }
    } else if (!payload->empty()) {
        std::cout << *payload << "\n";
    }
    return 0;
}
