/*
 * Serves simulated boxes over a Unix stream socket, answering each newline-terminated text request
 * with one text line. run() polls the listener and every client, hands readable clients to
 * serveClient/answerLines, and passes each line through execute() and command() to box management,
 * HID report writes and reads, EZ transfers, or per-box script and fault controls. An answer that
 * a box delays is held on its client with a due time, and that client's later lines wait until the
 * held line has been sent. Every box's noticeStatus runs after each request and each poll round,
 * so timed rings advance without traffic. Changes to the set of HID boxes only raise a flag, which
 * becomes a "CHANGED" line to watching clients at the end of the round.
 */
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
// EZ boxes take the lowest free index from 0 to 20, so a 22nd EZ box keeps index -1.
constexpr int kLastEzIndex = 20;
// Upper bound on each poll wait, so box timing is checked about every 100 ms even when no client
// sends anything.
constexpr int kPollMs = 100;
// After its complete lines are answered, a client whose unterminated remainder is longer than this
// is dropped.
constexpr size_t kLongestLine = 4096;
// Longest number accepted by CALL and DATA.
constexpr size_t kLongestNumber = 40;
// Largest delay DELAY accepts, in milliseconds.
constexpr int kLongestDelayMs = 60000;
// Bytes 1 and 2 of a HID write must equal these two markers before bytes 3 to 6 are handled as a
// box request.
constexpr uint8_t kReportMarker1 = 0xC3;
constexpr uint8_t kReportMarker2 = 0xAA;
// Appended to each HID box id in the HIDLIST answer, as in "OK 3:9551:7721".
const char kBoxVendorProduct[] = ":9551:7721";

// Splits on whitespace, so runs of spaces collapse and leading or trailing spaces are dropped.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

// Only 1 to 9 plain decimal digits pass, so stoi can neither overflow nor see a sign: "007" gives
// 7, while "-1" and "1234567890" give nullopt.
std::optional<int> number(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(text);
}

// Names are case-sensitive, and an unknown name makes CALL or DATA answer with its usage error.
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

// Accepts 1 to 40 characters, each a digit, '*' or '#'.
bool validNumber(const std::string& text) {
    return !text.empty() && text.size() <= kLongestNumber &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#'; });
}

// An optional command code 1 to 9 at word `at`; false when one is given but is none.
bool commandCode(const std::vector<std::string>& w, size_t at, std::optional<uint8_t>& code) {
    // Cleared first so that an absent word leaves no code from an earlier call.
    code.reset();
    if (w.size() <= at) {
        return true;
    }
    const auto value = number(w[at]);
    if (!value || *value < 1 || *value > 9) {
        return false;
    }
    code = static_cast<uint8_t>(*value);
    return true;
}

// Any kind other than Hid is named "ez".
const char* kindName(BoxKind kind) {
    return kind == BoxKind::Hid ? "hid" : "ez";
}
}  // namespace

// An empty path, or one with no room left for the terminating NUL in sun_path, leaves listenFd_ at
// -1, so listening() is false and run() returns at once.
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
    // No terminator is copied: the length check above and the zero-initialised address leave a NUL
    // after the path.
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size());
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

// The socket file is removed here only when the listener was opened.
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
        // fds[0] is the listener and fds[i] belongs to clients_[i - 1]; this pairing holds because
        // clients are removed and accepted only after the serving loop.
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
        for (const Client& client : clients_) {
            fds.push_back({client.fd, POLLIN, 0});
        }
        // A failed poll, for example one interrupted by a signal, gives ready <= 0, so only the
        // timed steps below run in that round.
        const int ready = ::poll(fds.data(), fds.size(), pollTimeout(Clock::now()));
        std::vector<int> closed;
        if (ready > 0) {
            for (size_t i = 1; i < fds.size(); ++i) {
                // revents also reports hang-ups and errors; recv then returns 0 or -1 and the
                // client is dropped.
                if (fds[i].revents != 0 && !serveClient(clients_[i - 1])) {
                    closed.push_back(clients_[i - 1].fd);
                }
            }
        }
        const auto now = Clock::now();
        // Sends held answers that are now due; overdue answers are sent even in a round where poll
        // timed out.
        for (Client& client : clients_) {
            if (!sendHeld(client, now)) {
                closed.push_back(client.fd);
            }
        }
        // Rings start and end with time, not only when a request comes in.
        for (const auto& box : boxes_) {
            box->noticeStatus(now);
        }
        if (hidSetChanged_) {
            // The flag is cleared before sending, so a change raised during the next round
            // produces a fresh notice.
            hidSetChanged_ = false;
            for (const Client& client : clients_) {
                if (client.watching && !simwire::sendAll(client.fd, "CHANGED\n")) {
                    closed.push_back(client.fd);
                }
            }
        }
        // One client can be recorded by reading, by the held send and by the CHANGED notice;
        // de-duplicating closes each descriptor once.
        std::sort(closed.begin(), closed.end());
        closed.erase(std::unique(closed.begin(), closed.end()), closed.end());
        for (const int fd : closed) {
            ::close(fd);
            clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                          [fd](const Client& c) { return c.fd == fd; }),
                           clients_.end());
        }
        // The listener is accepted last, so the new client is appended after pruning and takes
        // part from the next round.
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            acceptClient();
        }
    }
}

// Waits the smaller of kPollMs and the time left to the earliest held answer, rounded up and
// floored at zero. An answer due in 30.2 ms gives 31, and an overdue one gives 0.
int SimServer::pollTimeout(Clock::time_point now) const {
    auto wait = std::chrono::milliseconds(kPollMs);
    for (const Client& client : clients_) {
        if (client.held) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(client.held->due - now);
            wait = std::clamp(left, std::chrono::milliseconds(0), wait);
        }
    }
    return static_cast<int>(wait.count());
}

bool SimServer::sendHeld(Client& client, Clock::time_point now) {
    if (!client.held || client.held->due > now) {
        return true;
    }
    // The line is copied before reset() destroys the held answer that owns it.
    const std::string line = client.held->line;
    client.held.reset();
    // Once the held line is sent, lines that queued behind it are answered, and one of them may be
    // held in turn.
    return simwire::sendAll(client.fd, line + "\n") && answerLines(client);
}

void SimServer::acceptClient() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        // A new client has an empty buffer, is not watching and holds no answer; a failed accept4
        // is ignored.
        clients_.push_back({fd, {}, false, std::nullopt});
    }
}

bool SimServer::serveClient(Client& client) {
    char chunk[1024];
    const ssize_t n = ::recv(client.fd, chunk, sizeof(chunk), 0);
    if (n <= 0) {
        // Zero bytes (the peer closed) or an error drop the client, except EINTR, which keeps it
        // for the next round.
        return n < 0 && errno == EINTR;
    }
    client.pending.append(chunk, static_cast<size_t>(n));
    // Lines are answered before the length check, so only a leftover partial line counts. While an
    // answer is held no lines are consumed, so lines waiting behind it also count toward
    // kLongestLine.
    return answerLines(client) && client.pending.size() <= kLongestLine;
}

bool SimServer::answerLines(Client& client) {
    // The loop stops at the first held answer, and a trailing partial line stays in pending until
    // more data arrives.
    for (auto end = client.pending.find('\n'); end != std::string::npos && !client.held;
         end = client.pending.find('\n')) {
        const std::string line = client.pending.substr(0, end);
        client.pending.erase(0, end + 1);
        const Answer answer = execute(line);
        // Watching is sticky: once WATCH is sent, the connection stays a change feed until it
        // closes.
        client.watching = client.watching || answer.watch;
        for (const auto& box : boxes_) {
            box->noticeStatus(Clock::now());
        }
        // A delayed answer is stored instead of sent, and the loop condition then stops processing
        // this client's later lines.
        if (answer.hold.count() > 0) {
            client.held = HeldAnswer{answer.line, Clock::now() + answer.hold};
        } else if (!simwire::sendAll(client.fd, answer.line + "\n")) {
            return false;
        }
    }
    return true;
}

// A non-numeric id gives nullptr, as does a number that no box carries.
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
        // HID boxes are skipped, so an index is looked up only among EZ boxes.
        if (box->kind() == BoxKind::Ez && box->ezIndex() == index) {
            return box.get();
        }
    }
    return nullptr;
}

void SimServer::assignEzIndex(SimBox& box) {
    // Resetting to -1 first frees the box's own index for the search, so a reassigned box takes
    // the lowest free one. With EZ boxes at 0 and 2, the box at 2 moves to 1.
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
    // Ids come from a counter that is never reset, so RESET and DETACH never cause an id to be
    // reused.
    auto box = std::make_unique<SimBox>(nextId_++, kind == "hid" ? BoxKind::Hid : BoxKind::Ez);
    // The index is chosen before the box joins boxes_, so findEz cannot see the new box itself.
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
    // Boxes are matched by address, removing exactly the one find returned.
    boxes_.erase(
        std::remove_if(boxes_.begin(), boxes_.end(), [box](const auto& b) { return b.get() == box; }),
        boxes_.end());
    return "OK";
}

// A box that reports a switch gets its EZ index recomputed, and watchers are told unconditionally.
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
    // Reports shorter than 7 bytes or without both markers are still answered "OK" but do nothing.
    if (bytes->size() >= 7 && (*bytes)[1] == kReportMarker1 && (*bytes)[2] == kReportMarker2) {
        BoxRequest request{(*bytes)[3], (*bytes)[4], (*bytes)[5], (*bytes)[6]};
        bool switched = false;
        if (const auto reply = box->handle(request, Clock::now(), switched)) {
            // The box's reply, if any, is queued as input and read back later through HR.
            box->queueInput(*reply, Clock::now());
        }
        // Runs even when the box gave no reply.
        handleSwitch(*box, switched);
    }
    return "OK";
}

std::string SimServer::hidRead(SimBox* box) {
    if (box == nullptr || box->kind() != BoxKind::Hid) {
        return "GONE";
    }
    const auto report = box->takeInput(Clock::now());
    if (!report) {
        // No queued input for the box gives "NONE".
        return "NONE";
    }
    return "OK " + simwire::toHex(report->data(), report->size());
}

SimServer::Answer SimServer::ezTransfer(const std::string& index, const std::string& transmit) {
    const auto wanted = number(index);
    SimBox* box = wanted ? findEz(*wanted) : nullptr;
    const auto bytes = simwire::fromHex(transmit);
    // An unknown index, bad hex or fewer than four bytes gives "FAIL" with no hold.
    if (box == nullptr || !bytes || bytes->size() < 4) {
        return {"FAIL"};
    }
    bool switched = false;
    const auto reply =
        box->handle({(*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3]}, Clock::now(), switched);
    // The hold is looked up by the first transmitted byte and applies only to an "OK" answer.
    const auto hold = box->delayFor((*bytes)[0]);
    // The switch takes effect before the reply is checked, so it also happens on "FAIL".
    handleSwitch(*box, switched);
    if (!reply) {
        return {"FAIL"};
    }
    return {"OK " + simwire::toHex(reply->data(), reply->size()), false, hold};
}

SimServer::Answer SimServer::execute(const std::string& line) {
    const auto w = words(line);
    if (!w.empty() && w[0] == "WATCH") {
        return {"OK", true};
    }
    if (!w.empty() && w[0] == "EZ" && w.size() > 1) {
        // The payload starts after "EZ", one space, the index and one more space. For "EZ 3
        // 0a0b0c0d", substr(5) gives "0a0b0c0d"; a bare "EZ 3" passes "" and ends in "FAIL".
        return ezTransfer(w[1], line.size() > 4 + w[1].size() ? line.substr(4 + w[1].size()) : "");
    }
    // Every other request goes to command() and is answered immediately.
    return {command(line)};
}

std::string SimServer::command(const std::string& line) {
    const auto w = words(line);
    if (w.empty()) {
        return "ERR empty request";
    }
    const std::string& verb = w[0];
    // A missing word reads as an empty string, so a missing id ends in "ERR no such box".
    const auto arg = [&w](size_t i) { return i < w.size() ? w[i] : std::string(); };
    const auto now = Clock::now();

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
        // Box ids keep counting after RESET.
        boxes_.clear();
        return "OK";
    }
    // LIST gives, for example, "OK 1:hid 2:ez:0"; HIDLIST lists only HID boxes.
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
        // The report hex is cut out with the same one-space offsets as in EZ, as in "HW 1
        // 00c3aa...".
        return hidWrite(find(arg(1)), line.size() > 4 + arg(1).size() ? line.substr(4 + arg(1).size()) : "");
    }
    if (verb == "HR") {
        return hidRead(find(arg(1)));
    }
    if (verb == "EZOPEN") {
        const auto index = number(arg(1));
        // Answers "OK 1" when an EZ box holds that index and "OK 0" otherwise, including for a
        // non-numeric index.
        return std::string("OK ") + (index && findEz(*index) != nullptr ? "1" : "0");
    }

    static const char* const kBoxVerbs[] = {"RING", "CALL",   "DATA",  "LINE",      "REQUESTS",
                                            "MUTE", "GARBLE", "DRAIN", "FAILAFTER", "DELAY"};
    // Unknown verbs are rejected before the box lookup, so they get "ERR unknown request" rather
    // than "ERR no such box".
    if (std::find(std::begin(kBoxVerbs), std::end(kBoxVerbs), verb) == std::end(kBoxVerbs)) {
        return "ERR unknown request";
    }
    SimBox* box = find(arg(1));
    if (box == nullptr) {
        return "ERR no such box";
    }
    if (verb == "RING") {
        // Defaults are one ring, 1000 ms on and 3000 ms off; each word is optional on its own, and
        // zero rings pass the check.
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
        // The form defaults to mdmf, and the caller's number is word 2.
        const auto form = numberForm(w.size() > 3 ? arg(3) : "mdmf");
        if (!form || !validNumber(arg(2))) {
            return "ERR usage: " + verb + " id number [sdmf|mdmf|dtmf]";
        }
        if (verb == "CALL") {
            // Only CALL passes the current time; DATA hands the number straight to the box.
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
        // Requests are joined by commas after "OK ", so a box with none answers "OK " with a
        // trailing space.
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
        const auto requests = number(arg(2));
        std::optional<uint8_t> code;
        if (!requests || !commandCode(w, 3, code)) {
            return "ERR usage: FAILAFTER id requests [code]";
        }
        // The code is optional and limited to 1 to 9; the request count is any number that
        // number() accepts.
        box->failAfter(*requests, code);
        return "OK";
    }
    if (verb == "DELAY") {
        const auto ms = number(arg(2));
        std::optional<uint8_t> code;
        if (!ms || *ms > kLongestDelayMs || !commandCode(w, 3, code)) {
            return "ERR usage: DELAY id ms [code]";
        }
        box->setDelay(std::chrono::milliseconds(*ms), code);
        return "OK";
    }
    // Every verb in kBoxVerbs has a branch above, so this return is reached only if the list gains
    // a verb without one.
    return "ERR unknown request";
}

}  // namespace halvic::sim
