/*
 * Connects a reader directly to an in-process simulator box. transact hands each request to the
 * box with the current simulator time and copies its answer; no answer gives an empty reply and
 * false. One mutex serialises transact, requests and withBox, so a test thread can read the
 * request log or change the box while the reader thread uses it.
 */
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "reader/box_link.h"
#include "sim_box.h"

namespace halvic {

// A reader's link wired straight to the simulator's box model, without a socket in between.
class BoxModelLink : public BoxLink {
public:
    explicit BoxModelLink(sim::SimBox& box) : box_(box) {}

    bool transact(const Request& request, Reply& reply, StopSignal&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        bool switched = false;
        const auto answer = box_.handle(request, sim::Clock::now(), switched);
        reply = answer ? *answer : Reply{};
        return answer.has_value();
    }
    void readAndDrop(StopSignal&) override {}
    bool isHid() const override { return false; }
    int ezIndex() const override { return 0; }

    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return box_.requests();
    }
    // Changes the box while the reader runs.
    void withBox(const std::function<void(sim::SimBox&)>& change) {
        std::lock_guard<std::mutex> lock(mutex_);
        change(box_);
    }
    // Polls the request log every 5 ms until done accepts it, returning false once timeout has
    // passed.
    bool waitForRequests(const std::function<bool(const std::vector<std::string>&)>& done,
                         std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done(requests())) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    std::mutex mutex_;
    sim::SimBox& box_;
};

}  // namespace halvic
