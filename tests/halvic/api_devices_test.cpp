// The list of boxes: unplugging renumbers the ports and is announced; the mode switch moves a box to the
// other path; a restarted simulator is found again.
#include <algorithm>

#include "api_fixture.h"

namespace halvic::test {
namespace {
using namespace std::chrono_literals;

TEST_F(HalvicApiTest, UnpluggingTheFirstBoxMakesTheSecondPortOne) {
    const int first = attach("hid");
    const int second = attach("hid");
    // Gives the first box a waiting number; Check_State answers 255 while port 1 holds one, so the
    // test can see the number vanish with its box.
    sim().ask("DATA " + std::to_string(first) + " 111");
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
    // Only announcements recorded after this index belong to the unplugging.
    const size_t before = announcements().size();

    sim().ask("DETACH " + std::to_string(first));
    ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 1; }, 20s));
    // The waiting number went with its box; the host heard of the change.
    EXPECT_EQ(lib().Check_State(1), 0);
    bool portZero = false;
    for (size_t i = before; i < announcements().size(); ++i) {
        // A change of the box list is announced with port 0, not with a port number.
        portZero = portZero || announcements()[i].port == 0;
    }
    EXPECT_TRUE(portZero);

    // The second box now answers as port 1; with a single box listed, Begin_Tel on port 2 must
    // answer 0.
    sim().ask("DATA " + std::to_string(second) + " 222");
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
    EXPECT_EQ(takeNumber(1), "222");
    EXPECT_EQ(lib().Begin_Tel(2, 0), 0);
}

// Counts port-0 announcements at or after index `from` in a copy of the log, so call-backs
// arriving meanwhile do not disturb the count; `from` must not exceed the log's size.
size_t portZeroSince(size_t from) {
    const auto heard = HalvicApiTest::announcements();
    return static_cast<size_t>(std::count_if(heard.begin() + static_cast<std::ptrdiff_t>(from), heard.end(),
                                             [](const Announcement& a) { return a.port == 0; }));
}

TEST_F(HalvicApiTest, EzdllBoxRemovedOrAddedByTheRescanIsAnnouncedAsPortZero) {
    const int first = attach("ez");
    const int second = attach("ez");
    // Each step pairs a simulator request with the box count the library must reach after it.
    struct Step {
        const char* name;
        std::string request;
        int boxes;
    };
    const std::vector<Step> steps{
        {"first box removed: the second moves to port 1", "DETACH " + std::to_string(first), 1},
        {"box added", "ATTACH ez", 2},
        {"last box removed", "DETACH " + std::to_string(second), 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t before = announcements().size();
        sim().ask(step.request);
        ASSERT_TRUE(pumpUntil([&step] { return lib().DevCount_Tel() == step.boxes; }, 20s));
        // Announced in the same rescan that changed the list, once.
        EXPECT_EQ(portZeroSince(before), 1u);
        for (size_t i = before; i < announcements().size(); ++i) {
            EXPECT_EQ(announcements()[i].thread, mainThread);
        }
    }
    // A rescan that changes nothing announces nothing.
    const size_t before = announcements().size();
    // 5.5 s covers at least one of the 5-second Ezdll rescans.
    pumpFor(5500ms);
    EXPECT_EQ(portZeroSince(before), 0u);
}

TEST_F(HalvicApiTest, RestartedSimulatorIsFoundAgainAndItsChangesAnnounced) {
    attach("hid");
    attach("ez");
    size_t before = announcements().size();
    // Restarting the simulator drops every box it emulated, while the library stays loaded and
    // must notice by itself.
    ASSERT_TRUE(sim().restart());
    // The boxes went with the old simulator.
    ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 0; }, 20s));
    // Here at least one announcement is required, unlike the exact count in the Ezdll rescan test.
    EXPECT_GE(portZeroSince(before), 1u);

    before = announcements().size();
    const int hid = attach("hid");
    EXPECT_GE(portZeroSince(before), 1u);
    attach("ez");
    sim().ask("DATA " + std::to_string(hid) + " 4321");
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
    EXPECT_EQ(takeNumber(1), "4321");

    before = announcements().size();
    sim().ask("DETACH " + std::to_string(hid));
    ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 1; }, 20s));
    EXPECT_GE(portZeroSince(before), 1u);
    // The box left is the Ezdll one, which reports mode 1.
    EXPECT_EQ(lib().GetDevMode_Tel(1), 1);
}

// Attached in reverse order, yet the HID box takes port 1 (mode 0) and the Ezdll box port 2 (mode
// 1).
TEST_F(HalvicApiTest, HidBoxesComeBeforeEzdllBoxes) {
    attach("ez");
    attach("hid");
    EXPECT_EQ(lib().GetDevMode_Tel(1), 0);
    EXPECT_EQ(lib().GetDevMode_Tel(2), 1);
}

// ChangeDevMode_Tel answers 0 in every call here, so only the count of logged switch requests
// shows whether a switch was sent.
TEST_F(HalvicApiTest, ChangeDevModeAnswersFalseAndSwitchesOnlyTowardsTheOtherPath) {
    const int box = attach("hid");
    const std::string modeSwitch = "09 4f 00 00";
    // Mode 0 asks for HID, which the box already is: nothing is sent.
    EXPECT_EQ(lib().ChangeDevMode_Tel(1, 0), 0);
    EXPECT_EQ(countRequests(box, modeSwitch), 0u);

    EXPECT_EQ(lib().ChangeDevMode_Tel(1, 1), 0);
    EXPECT_EQ(countRequests(box, modeSwitch), 1u);
    // The box now presents itself through Ezdll; the rescan finds it again.
    ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 1 && lib().GetDevMode_Tel(1) == 1; }, 20s));

    // The box is Ezdll now: asking for mode 1 again sends nothing, while mode 0 sends a second
    // switch back to HID.
    EXPECT_EQ(lib().ChangeDevMode_Tel(1, 1), 0);
    EXPECT_EQ(countRequests(box, modeSwitch), 1u);
    EXPECT_EQ(lib().ChangeDevMode_Tel(1, 0), 0);
    EXPECT_EQ(countRequests(box, modeSwitch), 2u);
    ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 1 && lib().GetDevMode_Tel(1) == 0; }, 20s));
}

TEST_F(HalvicApiTest, BoxThatStopsAnsweringKeepsItsPortAndRecovers) {
    for (const std::string kind : {"hid", "ez"}) {
        SCOPED_TRACE(kind);
        // Clears the box of the previous kind; an Ezdll box leaves only at a rescan, hence the
        // wait.
        sim().ask("RESET");
        ASSERT_TRUE(pumpUntil([] { return lib().DevCount_Tel() == 0; }, 20s));
        const int box = attach(kind);
        const std::string id = std::to_string(box);
        // Through 1.5 s of failed requests the box must stay listed on port 1 and publish no
        // number.
        sim().ask("FAILAFTER " + id + " 3");
        pumpFor(1500ms);
        EXPECT_EQ(lib().DevCount_Tel(), 1);
        EXPECT_EQ(lib().Check_State(1), 0);
        // Once the box answers again, a fresh number must come through on the same port.
        sim().ask("MUTE " + id + " off");
        sim().ask("DATA " + id + " 777");
        ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
        EXPECT_EQ(takeNumber(1), "777");
    }
}

TEST_F(HalvicApiTest, WrongReplyCodesPublishNothing) {
    const int box = attach("ez");
    const std::string id = std::to_string(box);
    // While replies are garbled, the number must not be published; it arrives after GARBLE is
    // switched off with no new DATA request, so the simulator keeps it for the box.
    sim().ask("GARBLE " + id + " on");
    sim().ask("DATA " + id + " 888");
    pumpFor(1000ms);
    EXPECT_EQ(lib().Check_State(1), 0);
    sim().ask("GARBLE " + id + " off");
    ASSERT_TRUE(pumpUntil([] { return lib().Check_State(1) == 255; }, 20s));
    EXPECT_EQ(takeNumber(1), "888");
}

}  // namespace
}  // namespace halvic::test
