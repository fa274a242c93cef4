#include "sim_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "hex.h"
#include "line_client.h"

namespace halvic::sim {

namespace {
using namespace std::chrono_literals;
constexpr int kLastEzIndex = 20;
constexpr int kPollMs = 100;
constexpr size_t kLongestLine = 4096;
constexpr size_t kLongestNumber = 40;
constexpr uint8_t kReportMarker1 = 0xC3;
constexpr uint8_t kReportMarker2 = 0xAA;
const char kBoxVendorProduct[] = ":9551:7721";

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

std::optional<int> number(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(text);
}

std::optional<NumberForm> numberForm(const std::string& name) {
    if (name == "sdmf") {
        return NumberForm::Single;
    }
    if (name == "mdmf") {
        return NumberForm::Multiple;
    }
    if (name == "dtmf") {
        return NumberForm::Dtmf;
    }
    return std::nullopt;
}

bool validNumber(const std::string& text) {
    return !text.empty() && text.size() <= kLongestNumber &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#'; });
}

const char* kindName(BoxKind kind) {
    return kind == BoxKind::Hid ? "hid" : "ez";
}
}  // namespace

SimServer::SimServer(std::string socketPath) : socketPath_(std::move(socketPath)) {
    sockaddr_un address{};
    if (socketPath_.empty() || socketPath_.size() >= sizeof(address.sun_path)) {
        return;
    }
    ::unlink(socketPath_.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size());
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

SimServer::~SimServer() {
    for (const Client& client : clients_) {
        ::close(client.fd);
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
    }
}

void SimServer::run(const std::atomic<bool>& stop) {
    while (!stop.load() && listenFd_ >= 0) {
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
        for (const Client& client : clients_) {
            fds.push_back({client.fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), kPollMs) <= 0) {
            continue;
        }
        std::vector<int> closed;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents != 0 && !serveClient(clients_[i - 1])) {
                closed.push_back(clients_[i - 1].fd);
            }
        }
        if (hidSetChanged_) {
            hidSetChanged_ = false;
            for (const Client& client : clients_) {
                if (client.watching && !simwire::sendAll(client.fd, "CHANGED\n")) {
                    closed.push_back(client.fd);
                }
            }
        }
        for (const int fd : closed) {
            ::close(fd);
            clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                          [fd](const Client& c) { return c.fd == fd; }),
                           clients_.end());
        }
        if ((fds[0].revents & POLLIN) != 0) {
            acceptClient();
        }
    }
}

void SimServer::acceptClient() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        clients_.push_back({fd, {}, false});
    }
}

bool SimServer::serveClient(Client& client) {
    char chunk[1024];
    const ssize_t n = ::recv(client.fd, chunk, sizeof(chunk), 0);
    if (n <= 0) {
        return n < 0 && errno == EINTR;
    }
    client.pending.append(chunk, static_cast<size_t>(n));
    for (auto end = client.pending.find('\n'); end != std::string::npos; end = client.pending.find('\n')) {
        const std::string line = client.pending.substr(0, end);
        client.pending.erase(0, end + 1);
        bool watch = false;
        const std::string answer = execute(line, watch);
        client.watching = client.watching || watch;
        if (!simwire::sendAll(client.fd, answer + "\n")) {
            return false;
        }
    }
    return client.pending.size() <= kLongestLine;
}

SimBox* SimServer::find(const std::string& id) {
    const auto wanted = number(id);
    for (auto& box : boxes_) {
        if (wanted && box->id() == *wanted) {
            return box.get();
        }
    }
    return nullptr;
}

SimBox* SimServer::findEz(int index) {
    for (auto& box : boxes_) {
        if (box->kind() == BoxKind::Ez && box->ezIndex() == index) {
            return box.get();
        }
    }
    return nullptr;
}

void SimServer::assignEzIndex(SimBox& box) {
    box.setEzIndex(-1);
    if (box.kind() != BoxKind::Ez) {
        return;
    }
    for (int index = 0; index <= kLastEzIndex; ++index) {
        if (findEz(index) == nullptr) {
            box.setEzIndex(index);
            return;
        }
    }
}

void SimServer::hidSetChanged() {
    hidSetChanged_ = true;
}

std::string SimServer::attach(const std::string& kind) {
    if (kind != "hid" && kind != "ez") {
        return "ERR kind must be hid or ez";
    }
    auto box = std::make_unique<SimBox>(nextId_++, kind == "hid" ? BoxKind::Hid : BoxKind::Ez);
    assignEzIndex(*box);
    if (box->kind() == BoxKind::Hid) {
        hidSetChanged();
    }
    const int id = box->id();
    boxes_.push_back(std::move(box));
    return "OK " + std::to_string(id);
}

std::string SimServer::detach(const std::string& id) {
    SimBox* box = find(id);
    if (box == nullptr) {
        return "ERR no such box";
    }
    if (box->kind() == BoxKind::Hid) {
        hidSetChanged();
    }
    boxes_.erase(
        std::remove_if(boxes_.begin(), boxes_.end(), [box](const auto& b) { return b.get() == box; }),
        boxes_.end());
    return "OK";
}

void SimServer::handleSwitch(SimBox& box, bool switched) {
    if (switched) {
        assignEzIndex(box);
        hidSetChanged();
    }
}

std::string SimServer::hidWrite(SimBox* box, const std::string& image) {
    if (box == nullptr || box->kind() != BoxKind::Hid) {
        return "GONE";
    }
    const auto bytes = simwire::fromHex(image);
    if (!bytes) {
        return "ERR bad report";
    }
    if (bytes->size() >= 7 && (*bytes)[1] == kReportMarker1 && (*bytes)[2] == kReportMarker2) {
        BoxRequest request{(*bytes)[3], (*bytes)[4], (*bytes)[5], (*bytes)[6]};
        bool switched = false;
        if (const auto reply = box->handle(request, Clock::now(), switched)) {
            box->inputReports().push_back(*reply);
        }
        handleSwitch(*box, switched);
    }
    return "OK";
}

std::string SimServer::hidRead(SimBox* box) {
    if (box == nullptr || box->kind() != BoxKind::Hid) {
        return "GONE";
    }
    if (box->inputReports().empty()) {
        return "NONE";
    }
    const BoxReply reply = box->inputReports().front();
    box->inputReports().pop_front();
    return "OK " + simwire::toHex(reply.data(), reply.size());
}

std::string SimServer::ezTransfer(const std::string& index, const std::string& transmit) {
    const auto wanted = number(index);
    SimBox* box = wanted ? findEz(*wanted) : nullptr;
    const auto bytes = simwire::fromHex(transmit);
    if (box == nullptr || !bytes || bytes->size() < 4) {
        return "FAIL";
    }
    bool switched = false;
    const auto reply =
        box->handle({(*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3]}, Clock::now(), switched);
    handleSwitch(*box, switched);
    if (!reply) {
        return "FAIL";
    }
    return "OK " + simwire::toHex(reply->data(), reply->size());
}

std::string SimServer::execute(const std::string& line, bool& watch) {
    const auto w = words(line);
    if (w.empty()) {
        return "ERR empty request";
    }
    const std::string& verb = w[0];
    const auto arg = [&w](size_t i) { return i < w.size() ? w[i] : std::string(); };
    const auto now = Clock::now();

    if (verb == "WATCH") {
        watch = true;
        return "OK";
    }
    if (verb == "ATTACH") {
        return attach(arg(1));
    }
    if (verb == "DETACH") {
        return detach(arg(1));
    }
    if (verb == "RESET") {
        if (std::any_of(boxes_.begin(), boxes_.end(),
                        [](const auto& b) { return b->kind() == BoxKind::Hid; })) {
            hidSetChanged();
        }
        boxes_.clear();
        return "OK";
    }
    if (verb == "LIST" || verb == "HIDLIST") {
        std::string out = "OK";
        for (const auto& box : boxes_) {
            if (verb == "LIST") {
                out += " " + std::to_string(box->id()) + ":" + kindName(box->kind());
                if (box->kind() == BoxKind::Ez) {
                    out += ":" + std::to_string(box->ezIndex());
                }
            } else if (box->kind() == BoxKind::Hid) {
                out += " " + std::to_string(box->id()) + kBoxVendorProduct;
            }
        }
        return out;
    }
    if (verb == "HW") {
        return hidWrite(find(arg(1)), line.size() > 4 + arg(1).size() ? line.substr(4 + arg(1).size()) : "");
    }
    if (verb == "HR") {
        return hidRead(find(arg(1)));
    }
    if (verb == "EZOPEN") {
        const auto index = number(arg(1));
        return std::string("OK ") + (index && findEz(*index) != nullptr ? "1" : "0");
    }
    if (verb == "EZ") {
        return ezTransfer(arg(1), line.size() > 4 + arg(1).size() ? line.substr(4 + arg(1).size()) : "");
    }

    static const char* const kBoxVerbs[] = {"RING", "CALL",   "DATA",  "LINE",     "REQUESTS",
                                            "MUTE", "GARBLE", "DRAIN", "FAILAFTER"};
    if (std::find(std::begin(kBoxVerbs), std::end(kBoxVerbs), verb) == std::end(kBoxVerbs)) {
        return "ERR unknown request";
    }
    SimBox* box = find(arg(1));
    if (box == nullptr) {
        return "ERR no such box";
    }
    if (verb == "RING") {
        const auto times = w.size() > 2 ? number(arg(2)) : std::optional<int>(1);
        const auto on = w.size() > 3 ? number(arg(3)) : std::optional<int>(1000);
        const auto off = w.size() > 4 ? number(arg(4)) : std::optional<int>(3000);
        if (!times || !on || !off || *times > 1000) {
            return "ERR usage: RING id [times] [on_ms off_ms]";
        }
        box->ring(*times, std::chrono::milliseconds(*on), std::chrono::milliseconds(*off), now);
        return "OK";
    }
    if (verb == "CALL" || verb == "DATA") {
        const auto form = numberForm(w.size() > 3 ? arg(3) : "mdmf");
        if (!form || !validNumber(arg(2))) {
            return "ERR usage: " + verb + " id number [sdmf|mdmf|dtmf]";
        }
        if (verb == "CALL") {
            box->call(arg(2), *form, now);
        } else {
            box->deliver(arg(2), *form);
        }
        return "OK";
    }
    if (verb == "LINE") {
        if (arg(2) != "onhook" && arg(2) != "offhook") {
            return "ERR usage: LINE id onhook|offhook";
        }
        box->setLineOffHook(arg(2) == "offhook");
        return "OK";
    }
    if (verb == "REQUESTS") {
        std::string out = "OK ";
        for (size_t i = 0; i < box->requests().size(); ++i) {
            out += (i > 0 ? "," : "") + box->requests()[i];
        }
        return out;
    }
    if (verb == "MUTE" || verb == "GARBLE" || verb == "DRAIN") {
        if (arg(2) != "on" && arg(2) != "off") {
            return "ERR usage: " + verb + " id on|off";
        }
        const bool on = arg(2) == "on";
        if (verb == "MUTE") {
            box->setMuted(on);
        } else if (verb == "GARBLE") {
            box->setGarbled(on);
        } else {
            box->setDraining(on);
        }
        return "OK";
    }
    if (verb == "FAILAFTER") {
        const auto reports = number(arg(2));
        if (!reports) {
            return "ERR usage: FAILAFTER id reports";
        }
        box->failAfter(*reports);
        return "OK";
    }
    return "ERR unknown request";
}

}  // namespace halvic::sim
