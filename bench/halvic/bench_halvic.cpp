// Latency from the box reporting a caller number ready to the host's call-back, on both paths.
// Usage: bench_halvic [EZDLL_CALLS [HID_CALLS]]   (defaults 200 and 50)
#include <dlfcn.h>
#include <glib.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "halvic/halvic.h"
#include "line_client.h"
#include "sim_server.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The callback writes announcedAt before it stores the flag. Once the pump loop sees the flag set,
// the time is already there.
std::atomic<bool> announced{false};
Clock::time_point announcedAt;

// Only port 1 counts, and only the first callback after the flag is cleared. Repeated callbacks
// for the same call do not move the time.
void HALVIC_CALL onTelNumber(int32_t port) {
    if (port == 1 && !announced.load()) {
        announcedAt = Clock::now();
        announced.store(true);
    }
}

// These are the three library entry points, filled in main from dlsym.
struct Api {
    int32_t (*DevCount)(void);
    const char* (*GetNumber)(int32_t);
    void (*Setup)(TTelCallback, int32_t);
};

// This turns the default glib main context until done() holds and returns false once the deadline
// has passed. Each iteration may block until an event arrives, so the deadline is checked only
// between iterations.
bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

// The vector is taken by value, so sorting leaves the caller's vector alone. The index is p
// percent of the size, truncated and clamped to the last element. With 200 values, p = 99 gives
// index 198 and p = 50 gives index 100.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p / 100.0 * values.size()));
    return values[index];
}

// This counts occurrences of the byte pattern in the request log the simulator returns for the
// box. The search resumes one past each hit. A missing or failed reply becomes an empty string,
// which counts 0.
size_t statusPolls(halvic::simwire::LineClient& control, const std::string& id) {
    const auto requests = halvic::simwire::okPayload(control.request("REQUESTS " + id, 5s)).value_or("");
    size_t polls = 0;
    for (size_t at = requests.find("07 00 00 00"); at != std::string::npos;
         at = requests.find("07 00 00 00", at + 1)) {
        ++polls;
    }
    return polls;
}

// Milliseconds between status polls of an idle box.
double idlePollCycle(halvic::simwire::LineClient& control, const std::string& id) {
    // The polls counted over about three seconds of pumping give the cycle. For example, 3000 ms
    // with 30 polls gives 100 ms. No polls gives 0.
    const size_t before = statusPolls(control, id);
    const auto started = Clock::now();
    // Pumping rather than sleeping keeps the library's main-context work running while the box
    // idles.
    pumpUntil([started] { return Clock::now() - started >= 3s; }, 10s);
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    const size_t polls = statusPolls(control, id) - before;
    return polls > 0 ? elapsed / static_cast<double>(polls) : 0.0;
}

int run(const Api& api, const std::string& socket, const char* kind, int calls) {
    halvic::simwire::LineClient control(socket);
    // Resetting the simulator and waiting for no devices means the box attached next is the only
    // one, found as DevCount 1.
    control.request("RESET", 5s);
    pumpUntil([&] { return api.DevCount() == 0; }, 30s);
    const auto id = halvic::simwire::okPayload(control.request(std::string("ATTACH ") + kind, 5s));
    if (!id || !pumpUntil([&] { return api.DevCount() == 1; }, 30s)) {
        std::printf("%s: box did not come up\n", kind);
        return 1;
    }
    const double pollCycle = idlePollCycle(control, *id);
    // The fixed seed repeats the same 0–150 ms pauses on every run.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> phase(0, 150);
    std::vector<double> latencies;
    for (int i = 0; i < calls; ++i) {
        // For example, i = 7 gives "13800000007". A fresh number for each call lets the GetNumber
        // check catch a stale number.
        const std::string number = std::to_string(13800000000LL + i);
        // The flag is cleared before the request, so only this call's callback sets the time.
        announced.store(false);
        // ready is taken before the DATA request is sent, so the latency includes the request's
        // round trip.
        const auto ready = Clock::now();
        control.request("DATA " + *id + " " + number, 5s);
        if (!pumpUntil([] { return announced.load(); }, 30s)) {
            std::printf("%s: call %d was never announced\n", kind, i);
            return 1;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(announcedAt - ready).count());
        if (api.GetNumber(1) != number) {
            std::printf("%s: call %d delivered the wrong number\n", kind, i);
            return 1;
        }
        // Plain sleep: the next number must not start right after a dispatch tick every time.
        std::this_thread::sleep_for(std::chrono::milliseconds(phase(random)));
    }
    // For example, a 50 ms poll cycle gives a floor of 150 ms. A p50 of 180 ms then prints a ratio
    // of 1.20.
    const double floor = 100.0 + pollCycle;
    const double p50 = percentile(latencies, 50);
    const double p99 = percentile(latencies, 99);
    std::printf(
        "%-6s calls %4d  p50 %7.1f ms  p99 %7.1f ms  min %7.1f  max %7.1f  | poll cycle %6.1f ms, "
        "floor (100 ms dispatch + one poll) %6.1f ms  p50/floor %.2f\n",
        kind, calls, p50, p99, *std::min_element(latencies.begin(), latencies.end()),
        *std::max_element(latencies.begin(), latencies.end()), pollCycle, floor, p50 / floor);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // atoi turns a bad argument into 0. A count of 0 or below skips that path.
    const int ezCalls = argc > 1 ? std::atoi(argv[1]) : 200;
    const int hidCalls = argc > 2 ? std::atoi(argv[2]) : 50;

    // mkdtemp replaces the trailing XXXXXX in place, which the writable data() of std::string
    // allows.
    std::string folder = (std::filesystem::temp_directory_path() / "halvic-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        return 1;
    }
    const std::string socket = folder + "/sim.sock";
    halvic::sim::SimServer server(socket);
    std::atomic<bool> stop{false};
    // The simulator serves on its own thread until stop is set.
    std::thread serving([&] { server.run(stop); });

    ::setenv("HALVIC_SIM", socket.c_str(), 1);
    // RTLD_NOW resolves every symbol at load, so missing symbols fail here rather than at the
    // first call.
    void* library = ::dlopen(HALVIC_LIBRARY_PATH, RTLD_NOW);
    int status = 1;
    if (library != nullptr) {
        Api api{};
        *reinterpret_cast<void**>(&api.DevCount) = ::dlsym(library, "DevCount_Tel");
        *reinterpret_cast<void**>(&api.GetNumber) = ::dlsym(library, "GetNumber_Tel");
        *reinterpret_cast<void**>(&api.Setup) = ::dlsym(library, "Setup_Tel");
        // The callback is registered before either path runs and is cleared only after the box is
        // gone.
        api.Setup(onTelNumber, 0);
        status = 0;
        // The results are ORed, so a failure on either path makes the exit status 1.
        if (ezCalls > 0) {
            status |= run(api, socket, "ez", ezCalls);
        }
        if (hidCalls > 0) {
            status |= run(api, socket, "hid", hidCalls);
        }
        // A last reset detaches the box. The wait lets the library see zero devices before the
        // callback is removed.
        halvic::simwire::LineClient(socket).request("RESET", 5s);
        pumpUntil([&] { return api.DevCount() == 0; }, 30s);
        api.Setup(nullptr, 0);
    }
    // The server thread stops only after all library use, then the temporary folder is removed.
    stop.store(true);
    serving.join();
    std::filesystem::remove_all(folder);
    return status;
}
