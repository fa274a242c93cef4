// Requests handed to a reader: dialling, the 2000 ms limit, late replies, nested requests, the hook relay,
// ringing.
#include <glib.h>

#include <algorithm>
#include <optional>

#include "api_fixture.h"

namespace halvic::test {
namespace {
using namespace std::chrono_literals;

constexpr auto kRequestWait = 2000ms;

std::vector<std::string> dialRequests(const std::vector<std::string>& all) {
    std::vector<std::string> dial;
    std::copy_if(all.begin(), all.end(), std::back_inserter(dial),
                 [](const std::string& r) { return r[1] == '3'; });
    return dial;
}

size_t dialCount(int box) {
    return dialRequests(HalvicApiTest::sim().requests(box)).size();
}

// A source on the caller's main context, which the waiting export keeps dispatching.
class LoopSource {
public:
    LoopSource(guint intervalMs, std::function<bool()> tick) : tick_(std::move(tick)) {
        source_ = g_timeout_source_new(intervalMs);
        g_source_set_callback(source_, &LoopSource::run, this, nullptr);
        g_source_attach(source_, nullptr);
    }
    ~LoopSource() {
        g_source_destroy(source_);
        g_source_unref(source_);
    }
    LoopSource(const LoopSource&) = delete;
    LoopSource& operator=(const LoopSource&) = delete;

private:
    // `tick` answers whether to keep running.
    static gboolean run(gpointer self) {
        return static_cast<LoopSource*>(self)->tick_() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    std::function<bool()> tick_;
    GSource* source_;
};

TEST_F(HalvicApiTest, DialWithCommaPausesAndSendsDigitCodes) {
    const int box = attach("ez");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(lib().Dial_Tel(1, "8,1"), 1);
    // 150 ms after each digit plus 500 ms for the comma.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 950ms);
    EXPECT_EQ(dialRequests(sim().requests(box)),
              (std::vector<std::string>{"03 08 00 00", "03 00 00 00", "03 01 00 00"}));
}

TEST_F(HalvicApiTest, DialCodesAndSkippedCharacters) {
    const int box = attach("ez");
    EXPECT_EQ(lib().Dial_Tel(1, "0#*x9"), 1);
    EXPECT_EQ(dialRequests(sim().requests(box)),
              (std::vector<std::string>{"03 0a 00 00", "03 0b 00 00", "03 0c 00 00", "03 09 00 00"}));
    EXPECT_EQ(lib().Dial_Tel(1, "abc"), 0);
    EXPECT_EQ(lib().Dial_Tel(1, ""), 0);
}

TEST_F(HalvicApiTest, DialStopsAtTheFirstRefusedDigit) {
    const int box = attach("ez");
    sim().ask("GARBLE " + std::to_string(box) + " on");
    EXPECT_EQ(lib().Dial_Tel(1, "123"), 0);
    EXPECT_EQ(dialRequests(sim().requests(box)).size(), 1u);
}

TEST_F(HalvicApiTest, RequestNotServedWithin2000MsFailsWhileTheCallersLoopRuns) {
    const int box = attach("ez");
    sim().ask("DELAY " + std::to_string(box) + " 2500 3");
    int ticks = 0;
    const LoopSource timer(50, [&ticks] {
        ++ticks;
        return true;
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(lib().Dial_Tel(1, "5"), 0);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, kRequestWait);
    EXPECT_LT(waited, 15s);
    // The caller's own timer kept running during the wait.
    EXPECT_GE(ticks, 5);
}

TEST_F(HalvicApiTest, DialEndsAtTheFirstDigitTheBoxDoesNotAnswer) {
    for (const std::string kind : {"ez", "hid"}) {
        reset();
        const int box = attach(kind);
        const std::string id = std::to_string(box);
        for (int k = 0; k <= 4; ++k) {
            SCOPED_TRACE(kind + ", box mutes after " + std::to_string(k) + " digits");
            sim().ask("MUTE " + id + " off");
            sim().ask("FAILAFTER " + id + " " + std::to_string(k) + " 3");
            const size_t before = dialCount(box);
            const auto started = std::chrono::steady_clock::now();
            EXPECT_EQ(lib().Dial_Tel(1, "1234"), k >= 4 ? 1 : 0);
            // The unanswered digit was the last one sent, and the dial did not wait out its request: a
            // failed transfer or an empty reply ends it.
            EXPECT_EQ(dialCount(box) - before, static_cast<size_t>(std::min(k + 1, 4)));
            if (k < 4) {
                EXPECT_LT(std::chrono::steady_clock::now() - started, k * 1s + kRequestWait);
            }
        }
    }
}

TEST_F(HalvicApiTest, BoxUnpluggedDuringADialEndsIt) {
    for (const std::string kind : {"ez", "hid"}) {
        SCOPED_TRACE(kind);
        reset();
        const int box = attach(kind);
        std::optional<std::chrono::steady_clock::time_point> detachedAt;
        const LoopSource unplug(20, [&] {
            if (dialCount(box) < 2) {
                return true;
            }
            sim().ask("DETACH " + std::to_string(box));
            detachedAt = std::chrono::steady_clock::now();
            return false;
        });
        EXPECT_EQ(lib().Dial_Tel(1, "1234567890"), 0);
        ASSERT_TRUE(detachedAt);
        // The failed transfer, or the reader's end, wakes the waiting request.
        EXPECT_LT(std::chrono::steady_clock::now() - *detachedAt, kRequestWait);
        EXPECT_LE(dialCount(box), 3u);
    }
}

TEST_F(HalvicApiTest, RequestNestedInTheCallbackIsRefusedAndTheWaitingOneGoesOn) {
    struct Case {
        const char* name;
        std::function<int(void)> nested;
    };
    const std::vector<Case> cases{
        {"dial on the same port", [] { return lib().Dial_Tel(1, "9"); }},
        {"dial on another port", [] { return lib().Dial_Tel(2, "9"); }},
        {"mode switch on the same port", [] { return static_cast<int>(lib().ChangeDevMode_Tel(1, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const int first = attach("hid");
        const int second = attach("hid");
        // A waiting number keeps the call-back coming every 100 ms while the dial waits.
        sim().ask("DATA " + std::to_string(first) + " 77");
        ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
        std::vector<int> nestedResults;
        onAnnouncement([&](int32_t port) {
            if (port == 1) {
                nestedResults.push_back(c.nested());
            }
        });
        EXPECT_EQ(lib().Dial_Tel(1, "12345"), 1);
        onAnnouncement(nullptr);
        ASSERT_FALSE(nestedResults.empty());
        EXPECT_EQ(nestedResults, std::vector<int>(nestedResults.size(), 0));
        EXPECT_EQ(dialRequests(sim().requests(first)),
                  (std::vector<std::string>{"03 01 00 00", "03 02 00 00", "03 03 00 00", "03 04 00 00",
                                            "03 05 00 00"}));
        EXPECT_TRUE(dialRequests(sim().requests(second)).empty());
        EXPECT_EQ(countRequests(first, "09 4f 00 00"), 0u);
    }
}

TEST_F(HalvicApiTest, LateReplyAnswersNoLaterRequest) {
    struct Case {
        const char* kind;
        int delayMs;
        int firstResult;
    };
    // Ezdll: a reply after the request's 2000 ms; a reply late but within them. HID: a reply after the read
    // gave up, which the extra read of the loop takes away.
    for (const Case& c : {Case{"ez", 2500, 0}, Case{"ez", 1200, 1}, Case{"hid", 700, 0}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.delayMs) + " ms");
        reset();
        const int box = attach(c.kind);
        const std::string id = std::to_string(box);
        sim().ask("DELAY " + id + " " + std::to_string(c.delayMs) + " 3");
        EXPECT_EQ(lib().Dial_Tel(1, "1"), c.firstResult);
        sim().ask("DELAY " + id + " 0");
        EXPECT_EQ(lib().Dial_Tel(1, "2"), 1);
        // The second digit was really sent, not answered by the first one's reply.
        EXPECT_EQ(dialRequests(sim().requests(box)),
                  (std::vector<std::string>{"03 01 00 00", "03 02 00 00"}));
    }
}

TEST_F(HalvicApiTest, HookRelayFollowsTheHost) {
    const int box = attach("ez");
    EXPECT_EQ(lib().Hookup_Tel(1, 1), 1);
    ASSERT_TRUE(pumpUntil([box] { return countRequests(box, "04 10 00 00") == 1; }, 20s));
    ASSERT_TRUE(pumpUntil([] { return lib().LineOffHook_Tel(1) == -1; }, 20s));
    int32_t state = 0;
    lib().GetKHTState(1, &state);
    EXPECT_EQ(state, 0x1000);

    EXPECT_EQ(lib().Hookup_Tel(1, 0), 1);
    ASSERT_TRUE(pumpUntil([box] { return countRequests(box, "04 00 00 00") == 1; }, 20s));
    ASSERT_TRUE(pumpUntil([] { return lib().LineOffHook_Tel(1) == 0; }, 20s));
    EXPECT_EQ(countRequests(box, "04 10 00 00"), 1u);
}

TEST_F(HalvicApiTest, OneRingSeenRequestPerRingSequence) {
    const int box = attach("ez");
    const std::string id = std::to_string(box);
    const std::string ringSeen = "05 00 00 00";
    const std::string statusPoll = "07 00 00 00";
    ASSERT_EQ(countRequests(box, ringSeen), 1u);  // start-up

    // Short gaps: fewer than sixteen polls fit between the rings.
    sim().ask("RING " + id + " 3 400 250");
    const auto ringsEnd = std::chrono::steady_clock::now() + 3 * 400ms + 2 * 250ms;
    ASSERT_TRUE(pumpUntil([] { return lib().ISRing_Tel(1) == -1; }, 20s));
    int32_t state = 0;
    lib().GetKHTState(1, &state);
    EXPECT_EQ(state & 0x2, 0x2);
    // The library ends a sequence at its sixteenth ring-free poll: wait for those polls, not for a time.
    ASSERT_TRUE(pumpUntil([ringsEnd] { return std::chrono::steady_clock::now() > ringsEnd + 100ms; }, 20s));
    const size_t pollsAfterRings = countRequests(box, statusPoll);
    ASSERT_TRUE(pumpUntil([&] { return countRequests(box, statusPoll) >= pollsAfterRings + 17; }, 60s));
    EXPECT_EQ(countRequests(box, ringSeen), 2u);
    EXPECT_EQ(lib().ISRing_Tel(1), 0);

    // The sequence has gone quiet: the next ring starts a new one.
    sim().ask("RING " + id + " 1 400 0");
    ASSERT_TRUE(pumpUntil([&] { return countRequests(box, ringSeen) == 3; }, 20s));
}

}  // namespace
}  // namespace halvic::test
