// Requests handed to a reader: dialling, the 2000 ms limit, the hook relay, ringing.
#include <glib.h>

#include <algorithm>

#include "api_fixture.h"

namespace halvic::test {
namespace {
using namespace std::chrono_literals;

std::vector<std::string> dialRequests(const std::vector<std::string>& all) {
    std::vector<std::string> dial;
    std::copy_if(all.begin(), all.end(), std::back_inserter(dial),
                 [](const std::string& r) { return r[1] == '3'; });
    return dial;
}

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

gboolean countTick(gpointer ticks) {
    ++*static_cast<int*>(ticks);
    return G_SOURCE_CONTINUE;
}

TEST_F(HalvicApiTest, RequestNotServedWithin2000MsFailsWhileTheCallersLoopRuns) {
    const int box = attach("ez");
    sim().ask("MUTE " + std::to_string(box) + " on");
    int ticks = 0;
    GSource* timer = g_timeout_source_new(50);
    g_source_set_callback(timer, countTick, &ticks, nullptr);
    g_source_attach(timer, nullptr);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(lib().Dial_Tel(1, "5"), 0);
    const auto waited = std::chrono::steady_clock::now() - started;

    g_source_destroy(timer);
    g_source_unref(timer);
    EXPECT_GE(waited, 2000ms);
    EXPECT_LT(waited, 15s);
    // The caller's own timer kept running during the wait.
    EXPECT_GE(ticks, 5);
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
    ASSERT_TRUE(pumpUntil([&] { return countRequests(box, ringSeen) == 1; }, 20s));  // start-up

    // Short gaps: fewer than sixteen polls fit between the rings.
    sim().ask("RING " + id + " 3 400 250");
    ASSERT_TRUE(pumpUntil([] { return lib().ISRing_Tel(1) == -1; }, 20s));
    int32_t state = 0;
    lib().GetKHTState(1, &state);
    EXPECT_EQ(state & 0x2, 0x2);
    pumpFor(2500ms);
    EXPECT_EQ(countRequests(box, ringSeen), 2u);
    EXPECT_EQ(lib().ISRing_Tel(1), 0);

    // After the sequence went quiet, the next ring starts a new one.
    pumpFor(1500ms);
    sim().ask("RING " + id + " 1 400 0");
    ASSERT_TRUE(pumpUntil([&] { return countRequests(box, ringSeen) == 3; }, 20s));
}

}  // namespace
}  // namespace halvic::test
