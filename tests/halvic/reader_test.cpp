// Reader loops against the box model: bounded drain and DTMF reads, DTMF before caller-ID data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "box_model_link.h"
#include "reader/qdhid_thread.h"

namespace halvic {
namespace {
using namespace std::chrono_literals;

// Number of requests equal to the given hex text.
size_t count(const std::vector<std::string>& requests, const std::string& wanted) {
    return static_cast<size_t>(std::count(requests.begin(), requests.end(), wanted));
}

// Runs a reader thread over a BoxModelLink and collects the thread's trace lines. link stays valid
// because the thread owns the link.
struct Reader {
    explicit Reader(sim::SimBox& box) {
        auto owned = std::make_unique<BoxModelLink>(box);
        link = owned.get();
        // The trace call-back runs on the reader thread, so it appends under traceLock, which the
        // test also takes when it reads trace.
        thread = std::make_unique<TQDHIDThread>(std::move(owned), [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(traceLock);
            trace.push_back(line);
        });
    }
    // Stops the thread before trace and traceLock are destroyed, so no call-back can reach freed
    // members.
    ~Reader() { thread->Stop(); }

    BoxModelLink* link;
    std::unique_ptr<TQDHIDThread> thread;
    std::mutex traceLock;
    std::vector<std::string> trace;
};

TEST(Reader, DrainOfABoxThatNeverEmptiesIsBounded) {
    sim::SimBox box(1, sim::BoxKind::Ez);
    // A draining box never runs out of queued data, so the reader's drain at start-up has to end
    // on its own bound.
    box.setDraining(true);
    Reader reader(box);
    ASSERT_TRUE(
        reader.link->waitForRequests([](const auto& r) { return count(r, "05 00 00 00") == 1; }, 30s));
    const auto requests = reader.link->requests();
    const auto ringSeen = std::find(requests.begin(), requests.end(), "05 00 00 00");
    // Drain requests are counted only up to the first ring-seen request, that is, during start-up.
    const auto drained = std::count(requests.begin(), ringSeen, "01 06 00 00");
    EXPECT_GT(drained, 0);
    // At least one drain request was sent, but the drain stopped before reaching 64.
    EXPECT_LT(drained, 64);
    // Polling goes on after start-up.
    ASSERT_TRUE(reader.link->waitForRequests(
        [](const auto& r) { return std::count(r.begin(), r.end(), "07 00 00 00") >= 3; }, 30s));
}

TEST(Reader, DtmfIsReadBeforeCallerIdDataAndTheMessageWins) {
    sim::SimBox box(1, sim::BoxKind::Ez);
    Reader reader(box);
    ASSERT_TRUE(
        reader.link->waitForRequests([](const auto& r) { return count(r, "05 00 00 00") == 1; }, 30s));
    // Queues DTMF digits and then a caller-ID message, so both are waiting before the reader's
    // next poll.
    reader.link->withBox([](sim::SimBox& b) {
        b.deliver("45", sim::NumberForm::Dtmf);
        b.deliver("123", sim::NumberForm::Multiple);
    });
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!reader.thread->numberReady() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    const auto requests = reader.link->requests();
    const auto firstDtmf =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r[1] == '2'; });
    const auto firstBlock =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r[1] == '1'; });
    ASSERT_NE(firstDtmf, requests.end());
    ASSERT_NE(firstBlock, requests.end());
    EXPECT_LT(firstDtmf - requests.begin(), firstBlock - requests.begin());
    // The caller-ID message replaces the DTMF digits collected before it and is published at once.
    EXPECT_EQ(reader.thread->takeNumber(), std::optional<std::string>("123"));
    std::lock_guard<std::mutex> lock(reader.traceLock);
    // Exactly one trace line: the DTMF digits were never published on their own before the message
    // replaced them.
    EXPECT_EQ(reader.trace, (std::vector<std::string>{"来电：123"}));
}

// A box whose DTMF replies always claim more to come (high 5, count 2).
class EndlessDtmfLink : public BoxLink {
public:
    // Logs each request's command byte. Status polls and DTMF reads get fixed replies, and any
    // other request is answered with its own code plus the high bit.
    bool transact(const Request& request, Reply& reply, StopSignal&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request[0]);
        if (request[0] == 7) {
            reply = {0x87, 0x79, 0, 0, 0, 0, 0xF0, 0x08};
        } else if (request[0] == 2) {
            reply = {0x82, 0x2A, '1', '2', 0, 0, 0, 0};
        } else {
            reply = {static_cast<uint8_t>(request[0] | 0x80)};
        }
        return true;
    }
    // Nothing is ever waiting to be dropped on this link.
    void readAndDrop(StopSignal&) override {}
    bool isHid() const override { return false; }
    int ezIndex() const override { return 0; }
    std::vector<uint8_t> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    std::mutex mutex_;
    std::vector<uint8_t> requests_;
};

// With every DTMF reply asking for more, the reader must still come back to status polling; three
// polls show it did.
TEST(Reader, DtmfReadOfABoxThatKeepsAskingIsBounded) {
    auto owned = std::make_unique<EndlessDtmfLink>();
    EndlessDtmfLink* link = owned.get();
    TQDHIDThread reader(std::move(owned), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    auto polls = [link] {
        const auto r = link->requests();
        return std::count(r.begin(), r.end(), uint8_t{7});
    };
    while (polls() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    reader.Stop();
    ASSERT_GE(polls(), 3);
    // Between two status polls the DTMF reads stop at their bound.
    const auto r = link->requests();
    size_t run = 0;
    size_t longest = 0;
    for (const uint8_t code : r) {
        // Any other command ends the current run of DTMF reads. For example, the codes 7, 2, 2, 7
        // give a longest run of 2.
        run = code == 2 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GT(longest, 1u);
    // More than one DTMF read in a row shows the reply's request for more was followed, and at
    // most 16 shows the reads were bounded.
    EXPECT_LE(longest, 16u);
}

}  // namespace
}  // namespace halvic
