// Port rules of every export, with no box and with one.
#include "api_fixture.h"

namespace halvic::test {
namespace {
using namespace std::chrono_literals;

// With no box attached, each port tried, including 0 and -1, gets the answer for a port without a
// box: 0 from most exports, 1 from End_Tel, -1 from GetDevMode_Tel, a null number and a zeroed
// state.
TEST_F(HalvicApiTest, WithoutBoxEveryPortIsOutside) {
    EXPECT_EQ(lib().DevCount_Tel(), 0);
    for (const int32_t port : {-1, 0, 1, 2}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(lib().Begin_Tel(port, 0), 0);
        EXPECT_EQ(lib().End_Tel(port), 1);
        EXPECT_EQ(lib().Check_State(port), 0);
        EXPECT_EQ(lib().ISRing_Tel(port), 0);
        EXPECT_EQ(lib().LineOffHook_Tel(port), 0);
        // The sentinel shows that GetKHTState writes 0 for such a port instead of leaving the
        // value as it was.
        int32_t state = 0x7777;
        lib().GetKHTState(port, &state);
        EXPECT_EQ(state, 0);
        EXPECT_EQ(lib().GetNumber_Tel(port), nullptr);
        EXPECT_EQ(lib().Dial_Tel(port, "123"), 0);
        EXPECT_EQ(lib().Hookup_Tel(port, 1), 0);
        EXPECT_EQ(lib().GetDevMode_Tel(port), -1);
        EXPECT_EQ(lib().ChangeDevMode_Tel(port, 1), 0);
    }
    EXPECT_EQ(lib().Plugin_Tel(0), 0);
    // Port -1 answers -1 here just as it does with a box attached, while port 1 gives -1 only once
    // a box sits on it.
    EXPECT_EQ(lib().Plugin_Tel(-1), -1);
    EXPECT_EQ(lib().Plugin_Tel(1), 0);
}

TEST_F(HalvicApiTest, OneBoxIsPortOneOnly) {
    for (const std::string kind : {"hid", "ez"}) {
        SCOPED_TRACE(kind);
        sim().ask("RESET");
        // Waiting for the count to reach zero makes each kind start from an empty set of boxes.
        ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 0; }, 20s));
        attach(kind);
        EXPECT_EQ(lib().DevCount_Tel(), 1);
        EXPECT_EQ(lib().Begin_Tel(1, 0), 1);
        EXPECT_EQ(lib().Begin_Tel(2, 0), 0);
        EXPECT_EQ(lib().Begin_Tel(0, 0), 0);
        EXPECT_EQ(lib().Plugin_Tel(0), 0);
        EXPECT_EQ(lib().Plugin_Tel(-1), -1);
        EXPECT_EQ(lib().Plugin_Tel(1), -1);
        EXPECT_EQ(lib().Plugin_Tel(2), 0);
        EXPECT_EQ(lib().GetDevMode_Tel(1), kind == "ez" ? 1 : 0);
        EXPECT_EQ(lib().GetDevMode_Tel(2), -1);
        EXPECT_EQ(takeNumber(1), "");
        EXPECT_EQ(takeNumber(2), "(null)");
        EXPECT_EQ(lib().Check_State(1), 0);
        EXPECT_EQ(lib().Hookup_Tel(1, 0), 1);
    }
}

// Every announcement caused by the attach must carry port 0 and reach the callback on the main
// thread.
TEST_F(HalvicApiTest, SetOfBoxesChangeIsAnnouncedAsPortZero) {
    attach("hid");
    ASSERT_TRUE(pumpUntil([] { return !announcements().empty(); }, 10s));
    for (const auto& heard : announcements()) {
        EXPECT_EQ(heard.port, 0);
        EXPECT_EQ(heard.thread, mainThread);
    }
}

}  // namespace
}  // namespace halvic::test
