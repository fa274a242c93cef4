// Prints the polling worker's scan period and the cost of one status read against the simulator.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "ostrel/ostrel.h"
#include "sim_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times the simulated box library: first the mean cost of one GetData_USB status read, then the
// polling period with 1, 16 and 128 slots open, measured by how often slot 0's box is opened over
// two seconds. A simulator server on a socket in a fresh temporary directory serves both and is
// found through OSTREL_SIM.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int opensOf(ostrel::sim::SimBoxes& boxes, int slot) {
    int opens = 0;
    boxes.with(slot, [&](ostrel::sim::SimBox& box) { opens = box.opens(); });
    return opens;
}

void scanPeriod(ostrel::sim::SimBoxes& boxes, int slots) {
    for (int slot = 0; slot < slots; ++slot) {
        boxes.attach(slot, ostrel::sim::Generation::Second);
        Begin_Tel(slot, 0);
    }
    // Counts opens of slot 0 over two seconds; elapsed / polls is the period between scans, and
    // with no polls the whole elapsed time is printed.
    const int before = opensOf(boxes, 0);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int polls = opensOf(boxes, 0) - before;
    const double elapsed = millisecondsSince(start);
    for (int slot = 0; slot < slots; ++slot) {
        End_Tel(slot);
    }
    std::printf("scan period, %3d open slots: %6.1f ms  (limit: 50 ms plus the reads)\n", slots,
                polls > 0 ? elapsed / polls : elapsed);
}

}  // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then names the created directory.
    if (mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const std::string socketPath = pattern + "/sim.sock";
    ostrel::sim::SimBoxes boxes;
    {
        ostrel::sim::SimServer server(boxes, socketPath);
        server.start();
        // Set before any library call, so the reads reach this simulator.
        setenv("OSTREL_SIM", socketPath.c_str(), 1);

        boxes.attach(1, ostrel::sim::Generation::Second);
        constexpr int kReads = 500;
        const auto start = Clock::now();
        for (int i = 0; i < kReads; ++i) {
            GetData_USB(1, nullptr);
        }
        std::printf("status read (open, read, close): %.3f ms  (budget: well under the 50 ms scan)\n",
                    millisecondsSince(start) / kReads);

        for (const int slots : {1, 16, 128}) {
            scanPeriod(boxes, slots);
        }
    }
    std::filesystem::remove_all(pattern);
    return 0;
}
