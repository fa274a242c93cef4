#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "halvic_library.h"
#include "sim_process.h"

namespace halvic::test {

struct Announcement {
    int32_t port;
    std::thread::id thread;
    std::chrono::steady_clock::time_point at;
};

// One simulator and one loaded library for the whole test program; every test starts with no box.
class HalvicApiTest : public ::testing::Test {
public:
    static SimProcess& sim();
    static HalvicLibrary& lib();
    static std::vector<Announcement> announcements();
    // Runs inside the call-back after it was recorded, as a host's own handling would.
    static void onAnnouncement(std::function<void(int32_t)> handler);

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main context (where the library's timers live) until `done` or the timeout.
    static bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    static void pumpFor(std::chrono::milliseconds duration);

    // Attaches a box and waits until the library lists it and its reader has started it up; returns the
    // simulator's box id.
    int attach(const std::string& kind);
    // Removes every box and waits until the library lists none.
    void reset();
    std::string takeNumber(int port);
    static size_t countRequests(int box, const std::string& request);

    static std::thread::id mainThread;
};

}  // namespace halvic::test
