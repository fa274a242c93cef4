// Caller numbers: announcement every 100 ms, taking them whole or digit by digit, DTMF collection.
#include <algorithm>
#include <optional>

#include "api_fixture.h"

namespace halvic::test {
namespace {
using namespace std::chrono_literals;

// A copy of the log keeping only one port's announcements, in recording order.
std::vector<Announcement> forPort(int32_t port) {
    auto all = HalvicApiTest::announcements();
    all.erase(
        std::remove_if(all.begin(), all.end(), [port](const Announcement& a) { return a.port != port; }),
        all.end());
    return all;
}

TEST_F(HalvicApiTest, ReadyNumberIsAnnouncedEvery100MsUntilTaken) {
    const int box = attach("ez");
    sim().ask("DATA " + std::to_string(box) + " 123");
    // Five announcements show the repeat; nothing takes the number while this waits.
    ASSERT_TRUE(pumpUntil([] { return forPort(1).size() >= 5; }, 20s));
    const auto heard = forPort(1);
    for (const auto& a : heard) {
        EXPECT_EQ(a.thread, mainThread);
    }
    // Spacing follows the 100 ms dispatch; a loaded machine may only stretch it.
    for (size_t i = 1; i < heard.size(); ++i) {
        EXPECT_GE(heard[i].at - heard[i - 1].at, 80ms);
    }
    EXPECT_EQ(lib().Check_State(1), 255);
    EXPECT_EQ(takeNumber(1), "123");
    // A second take gives an empty string rather than null, and Check_State drops to 0.
    EXPECT_EQ(takeNumber(1), "");
    EXPECT_EQ(lib().Check_State(1), 0);
    const size_t afterTaking = forPort(1).size();
    // Half a second, five dispatch intervals, must pass with no new announcement for port 1.
    pumpFor(500ms);
    EXPECT_EQ(forPort(1).size(), afterTaking);
}

// Announcements of ports 1 and 2 split into dispatch passes: a pass runs its call-backs back to back, passes
// are 100 ms apart.
std::vector<std::vector<int32_t>> passesOfPorts12(const std::vector<Announcement>& heard) {
    std::vector<std::vector<int32_t>> passes;
    std::optional<std::chrono::steady_clock::time_point> last;
    for (const Announcement& a : heard) {
        if (a.port != 1 && a.port != 2) {
            continue;
        }
        // A gap above 40 ms starts a new pass; for example times 0, 1, 100 and 101 ms give passes
        // {1, 2} and {1, 2}.
        if (!last || a.at - *last > 40ms) {
            passes.emplace_back();
        }
        passes.back().push_back(a.port);
        last = a.at;
    }
    return passes;
}

TEST_F(HalvicApiTest, TwoReadyPortsAreAnnouncedInPortOrder) {
    const int first = attach("ez");
    const int second = attach("ez");
    // The second box gets its number first, so port order in a pass cannot come from arrival
    // order.
    sim().ask("DATA " + std::to_string(second) + " 22");
    sim().ask("DATA " + std::to_string(first) + " 11");
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255 && lib().Check_State(2) == 255; }, 20s));
    // Leaves room for further passes with both ports ready.
    pumpFor(300ms);
    size_t bothReady = 0;
    for (const auto& pass : passesOfPorts12(announcements())) {
        if (std::count(pass.begin(), pass.end(), 1) > 0 && std::count(pass.begin(), pass.end(), 2) > 0) {
            ++bothReady;
            EXPECT_EQ(pass, (std::vector<int32_t>{1, 2}));
        }
    }
    // At least two passes announced both ports, each listing port 1 before port 2.
    EXPECT_GE(bothReady, 2u);
    EXPECT_EQ(takeNumber(1), "11");
    EXPECT_EQ(takeNumber(2), "22");
}

TEST_F(HalvicApiTest, KhtStateHandsOutOneDigitPerCall) {
    const int box = attach("ez");
    sim().ask("DATA " + std::to_string(box) + " 123");
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
    std::vector<int32_t> states;
    for (int i = 0; i < 4; ++i) {
        int32_t state = -1;
        lib().GetKHTState(1, &state);
        states.push_back(state);
    }
    // Each call hands out the next digit as digit × 16 + 9, e.g. '1' gives 0x19; after the last
    // digit the state is 0 and the number is used up.
    EXPECT_EQ(states, (std::vector<int32_t>{0x19, 0x29, 0x39, 0}));
    EXPECT_EQ(lib().Check_State(1), 0);
    EXPECT_EQ(takeNumber(1), "");

    // "*" and "#" reach a number only by DTMF; they are handed out as 10 and 11.
    sim().ask("DATA " + std::to_string(box) + " *#0 dtmf");
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
    states.clear();
    for (int i = 0; i < 3; ++i) {
        int32_t state = -1;
        lib().GetKHTState(1, &state);
        states.push_back(state);
    }
    // '*' and '#' take the values 10 and 11 in the high nibble (0xA9, 0xB9); '0' gives 0x09.
    EXPECT_EQ(states, (std::vector<int32_t>{0xA9, 0xB9, 0x09}));
}

TEST_F(HalvicApiTest, NumberFormsOnBothPaths) {
    struct Case {
        const char* kind;
        const char* form;
        const char* number;
    };
    // Each case starts with no box, so the new box is always port 1; the Ezdll MDMF case carries
    // 20 digits.
    for (const Case& c : {Case{"hid", "sdmf", "13800138000"}, Case{"hid", "mdmf", "02157571234"},
                          Case{"ez", "sdmf", "4001"}, Case{"ez", "mdmf", "13912345678901234567"}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.form);
        sim().ask("RESET");
        ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 0; }, 20s));
        const int box = attach(c.kind);
        sim().ask("DATA " + std::to_string(box) + " " + c.number + " " + c.form);
        ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
        EXPECT_EQ(takeNumber(1), c.number);
    }
}

TEST_F(HalvicApiTest, DtmfDigitsFormOneNumberAfterASecondOfSilence) {
    const int box = attach("ez");
    const std::string id = std::to_string(box);
    sim().ask("DATA " + id + " 12 dtmf");
    // The 300 ms pause is shorter than the second of silence, so both batches join one number.
    pumpFor(300ms);
    sim().ask("DATA " + id + " 3456789 dtmf");
    const auto lastDigits = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
    // The number is published only after at least a second with no new digits.
    EXPECT_GE(std::chrono::steady_clock::now() - lastDigits, 1000ms);
    EXPECT_EQ(takeNumber(1), "123456789");
    // Nine digits came in blocks: the box was asked again with the count it had just given.
    EXPECT_GE(countRequests(box, "02 36 00 00"), 1u);
}

TEST_F(HalvicApiTest, NumberLongerThanTheBufferIsCutAt255Characters) {
    const int box = attach("ez");
    std::string digits;
    for (int batch = 0; batch < 7; ++batch) {
        // Seven batches of 39 copies of the batch digit plus a 9 make 280 digits; only the first
        // 255 may be kept.
        const std::string forty = std::string(39, static_cast<char>('0' + batch)) + "9";
        sim().ask("DATA " + std::to_string(box) + " " + forty + " dtmf");
        digits += forty;
    }
    // The longer timeout allows for seven batches of digits plus the silence.
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 30s));
    EXPECT_EQ(takeNumber(1), digits.substr(0, 255));
    EXPECT_EQ(takeNumber(1), "");
}

TEST_F(HalvicApiTest, DtmfDigitsDialledOffHookAreDropped) {
    const int box = attach("ez");
    const std::string id = std::to_string(box);
    sim().ask("LINE " + id + " offhook");
    // LineOffHook_Tel answers -1 once the library has seen the line off hook.
    ASSERT_TRUE(pumpUntil([] { return lib().LineOffHook_Tel(1) == -1; }, 20s));
    sim().ask("DATA " + id + " 95 dtmf");
    // Waits until the library has sent the read the simulator logs as "02 06 00 00", then 1.5 s,
    // past the second of silence, before checking nothing was published.
    ASSERT_TRUE(pumpUntil([box] { return countRequests(box, "02 06 00 00") > 0; }, 20s));
    pumpFor(1500ms);
    EXPECT_EQ(lib().Check_State(1), 0);
    EXPECT_EQ(takeNumber(1), "");
}

TEST_F(HalvicApiTest, HidCallRingsThenDeliversTheNumber) {
    const int box = attach("hid");
    sim().ask("CALL " + std::to_string(box) + " 5551234");
    // ISRing_Tel answers -1 while the ring is seen; on a HID box the number follows the ring.
    ASSERT_TRUE(pumpUntil([] { return lib().ISRing_Tel(1) == -1; }, 20s));
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
    EXPECT_EQ(takeNumber(1), "5551234");
    EXPECT_EQ(takeNumber(1), "");
}

}  // namespace
}  // namespace halvic::test
