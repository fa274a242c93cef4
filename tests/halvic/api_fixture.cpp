/*
 * Shares one simulator process and one loaded library across all tests, each created lazily on
 * first use, with the library pointed at the simulator's socket through HALVIC_SIM. SetUp empties
 * the simulator, registers onTelNumber as the library's call-back and clears the announcement log;
 * TearDown unregisters it and drops the test's handler. The call-back logs each announcement under
 * a mutex, then runs the handler. Tests drive the library's timers by pumping the GLib main
 * context from the test thread.
 */
#include "api_fixture.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>

namespace halvic::test {

namespace {
using namespace std::chrono_literals;

std::mutex announcementsLock;
std::vector<Announcement> heard;
std::function<void(int32_t)> handler;

// The handler runs after the lock is released, so it may itself call announcements() without
// deadlocking.
void HALVIC_CALL onTelNumber(int32_t port) {
    {
        std::lock_guard<std::mutex> lock(announcementsLock);
        heard.push_back({port, std::this_thread::get_id(), std::chrono::steady_clock::now()});
    }
    if (handler) {
        handler(port);
    }
}
}  // namespace

// Set during static initialization, on the thread that later runs the tests and pumps the main
// context.
std::thread::id HalvicApiTest::mainThread = std::this_thread::get_id();

SimProcess& HalvicApiTest::sim() {
    static SimProcess process(HALVIC_SIM_PATH);
    return process;
}

HalvicLibrary& HalvicApiTest::lib() {
    static HalvicLibrary library = [] {
        ::setenv("HALVIC_SIM", sim().socketPath().c_str(), 1);
        return HalvicLibrary(HALVIC_LIBRARY_PATH);
    }();
    return library;
}

void HalvicApiTest::SetUp() {
    ASSERT_TRUE(sim().running());
    ASSERT_TRUE(lib().loaded());
    // reset() asserts, which returns only from reset() itself; HasFatalFailure keeps SetUp from
    // registering the call-back after a failed reset.
    reset();
    if (HasFatalFailure()) {
        return;
    }
    lib().Setup_Tel(onTelNumber, 0);
    std::lock_guard<std::mutex> lock(announcementsLock);
    // Cleared after registration, so announcements from earlier tests and from the reset are
    // dropped.
    heard.clear();
}

void HalvicApiTest::TearDown() {
    if (lib().loaded()) {
        lib().Setup_Tel(nullptr, 0);
    }
    handler = nullptr;
}

void HalvicApiTest::onAnnouncement(std::function<void(int32_t)> handle) {
    handler = std::move(handle);
}

void HalvicApiTest::reset() {
    ASSERT_EQ(sim().ask("RESET"), "");
    // Ezdll boxes leave at the next 5-second rescan.
    ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 0; }, 20s));
}

bool HalvicApiTest::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // The non-blocking iteration answers false when nothing was dispatched; the loop then
        // sleeps 2 ms instead of spinning.
        if (!g_main_context_iteration(nullptr, FALSE)) {
            std::this_thread::sleep_for(2ms);
        }
    }
    return true;
}

void HalvicApiTest::pumpFor(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    // The extra second keeps pumpUntil's own timeout from failing before `until` is reached.
    pumpUntil([until] { return std::chrono::steady_clock::now() >= until; }, duration + 1s);
}

int HalvicApiTest::attach(const std::string& kind) {
    const int before = lib().DevCount_Tel();
    // The simulator answers ATTACH with the new box id as text; atoi gives 0 for anything else,
    // which the check below flags.
    const int id = std::atoi(sim().ask("ATTACH " + kind).c_str());
    EXPECT_GT(id, 0);
    EXPECT_TRUE(pumpUntil([before] { return lib().DevCount_Tel() == before + 1; }, 20s));
    // Start-up ends with a ring-seen request; rings before it are not tracked.
    EXPECT_TRUE(pumpUntil([id] { return countRequests(id, "05 00 00 00") > 0; }, 20s));
    return id;
}

std::string HalvicApiTest::takeNumber(int port) {
    const char* number = lib().GetNumber_Tel(port);
    // A null answer becomes "(null)", so tests can tell no pointer from an empty number.
    return number != nullptr ? std::string(number) : std::string("(null)");
}

std::vector<Announcement> HalvicApiTest::announcements() {
    std::lock_guard<std::mutex> lock(announcementsLock);
    return heard;
}

size_t HalvicApiTest::countRequests(int box, const std::string& request) {
    const auto all = sim().requests(box);
    return static_cast<size_t>(std::count(all.begin(), all.end(), request));
}

}  // namespace halvic::test
