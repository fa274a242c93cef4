// Runs a box simulator in the test process on a socket of its own and points the library at it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/ostrel.h"
#include "sim_server.h"

namespace ostrel::test {

using std::chrono::milliseconds;

// Generous: the tests also run under the sanitizers on a loaded two-core machine.
constexpr milliseconds kPatience{15000};

bool waitUntil(const std::function<bool()>& condition, milliseconds timeout = kPatience);

struct RecordedEvent {
    std::int32_t code;
    std::thread::id thread;
};

// Collects the events the library delivers through its call-back.
class EventLog {
public:
    static void OSTREL_CALL callback(std::int32_t code);
    static std::vector<RecordedEvent> events();
    static std::vector<std::int32_t> codes();
    static std::size_t count(std::int32_t code);
    static void clear();
};

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void attach(int slot, sim::Generation generation) { boxes_.attach(slot, generation); }
    // Runs `action` on the attached box at `slot`; fails the test when there is none.
    void onBox(int slot, const std::function<void(sim::SimBox&)>& action);
    std::vector<protocol::VendorRequest> requests(int slot);
    int opens(int slot);
    // Waits until the box has delivered every queued report and been polled `extraPolls` times more.
    bool waitDrained(int slot, int extraPolls = 3);

    sim::SimBoxes boxes_;

private:
    std::string directory_;
    std::unique_ptr<sim::SimServer> server_;
};

}  // namespace ostrel::test

namespace ostrel::protocol {
void PrintTo(const VendorRequest& request, std::ostream* out);
}

namespace ostrel::sim {
void PrintTo(Generation generation, std::ostream* out);
}
