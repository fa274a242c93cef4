/*
 * Implements the test helpers: waitUntil, the EventLog that records every call-back together with
 * its thread, and SimFixture. SimFixture gives each test a fresh temporary directory, a SimServer
 * on a socket in it, OSTREL_SIM pointing there and the EventLog call-back, and removes all of it
 * after closing every port. The log is one process-wide vector behind one mutex, because the
 * library calls back from its own threads while the test thread reads it. Also holds the PrintTo
 * overloads gtest uses to print requests and generations.
 */
#include "sim_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace ostrel::test {
namespace {
std::mutex eventsLock;
std::vector<RecordedEvent> recorded;
}  // namespace

// The condition is checked before any sleep, so one that is already true returns at once; after
// that it is checked every 5 ms until it holds or the deadline has passed.
bool waitUntil(const std::function<bool()>& condition, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

void OSTREL_CALL EventLog::callback(std::int32_t code) {
    std::lock_guard lock(eventsLock);
    recorded.push_back({code, std::this_thread::get_id()});
}

// Answers a copy, so callers can loop over it without holding the lock while call-backs go on
// appending.
std::vector<RecordedEvent> EventLog::events() {
    std::lock_guard lock(eventsLock);
    return recorded;
}

// codes and count each work on one snapshot, so their results agree with each other.
std::vector<std::int32_t> EventLog::codes() {
    std::vector<std::int32_t> result;
    for (const auto& event : events()) {
        result.push_back(event.code);
    }
    return result;
}

std::size_t EventLog::count(std::int32_t code) {
    std::size_t total = 0;
    for (const auto& event : events()) {
        total += event.code == code ? 1 : 0;
    }
    return total;
}

void EventLog::clear() {
    std::lock_guard lock(eventsLock);
    recorded.clear();
}

void SimFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern then holds the real
    // path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    const std::string socketPath = directory_ + "/sim.sock";
    // The server is started before OSTREL_SIM is set and before any test can make the library
    // connect.
    server_ = std::make_unique<sim::SimServer>(boxes_, socketPath);
    server_->start();
    // The worker is stopped between tests, so nothing reads the environment while it changes.
    setenv("OSTREL_SIM", socketPath.c_str(), 1);
    EventLog::clear();
    // Clears the log and registers the call-back with mode 0; a test can call Setup_Tel again to
    // change either.
    Setup_Tel(&EventLog::callback, 0);
}

void SimFixture::TearDown() {
    // Close whatever a failed test left open, so that the worker stops before the next test.
    for (int port = 0; port < 128; ++port) {
        // Ports 0 to 127 cover every slot, since only a port's low seven bits count.
        End_Tel(port);
    }
    // Unregisters the call-back, then destroys the server before its directory and socket are
    // removed.
    Setup_Tel(nullptr, 0);
    server_.reset();
    std::filesystem::remove_all(directory_);
}

void SimFixture::onBox(int slot, const std::function<void(sim::SimBox&)>& action) {
    ASSERT_TRUE(boxes_.with(slot, action)) << "no box at slot " << slot;
}

// Answers an empty list when no box is attached, since with then leaves result untouched.
std::vector<protocol::VendorRequest> SimFixture::requests(int slot) {
    std::vector<protocol::VendorRequest> result;
    boxes_.with(slot, [&](sim::SimBox& box) { result = box.requests(); });
    return result;
}

int SimFixture::opens(int slot) {
    int result = 0;
    boxes_.with(slot, [&](sim::SimBox& box) { result = box.opens(); });
    return result;
}

bool SimFixture::waitDrained(int slot, int extraPolls) {
    // Starts at 1, so a missing box counts as not drained rather than as empty.
    std::size_t pending = 1;
    const bool drained = waitUntil([&] {
        boxes_.with(slot, [&](sim::SimBox& box) { pending = box.pendingReports(); });
        return pending == 0;
    });
    // Counted after draining, so the extra opens are polls made after the last report was read.
    const int base = opens(slot);
    return drained && waitUntil([&] { return opens(slot) >= base + extraPolls; });
}

}  // namespace ostrel::test

namespace ostrel::protocol {
void PrintTo(const VendorRequest& request, std::ostream* out) {
    char text[32];
    // Prints, for example, {0x0f, 0xfd02}, the same form the demo searches for in ostrel-sim's
    // output.
    std::snprintf(text, sizeof(text), "{0x%02x, 0x%04x}", request.code, request.value);
    *out << text;
}
}  // namespace ostrel::protocol

namespace ostrel::sim {
void PrintTo(Generation generation, std::ostream* out) {
    *out << "gen" << static_cast<int>(generation);
}
}  // namespace ostrel::sim
