// Opening and closing slots, the worker's start and stop, and device handles.
#include "sim_fixture.h"

namespace ostrel::test {
namespace {

using protocol::VendorRequest;
using sim::Generation;

// Covers opening and closing slots against the in-process simulator of SimFixture. Begin_Tel sends
// the mode requests and starts polling, End_Tel closes a slot and the last close stops the worker,
// device errors close only the failing slot, and each operation opens its own device handle. Each
// test attaches boxes, calls the exports, then reads back the requests or open counts the boxes
// recorded. Tests close what they opened, and TearDown closes every port in case an assertion
// ended a test early.
class OstrelLifecycle : public SimFixture {};

// 129 & 0x7F = 1 and 0xC0 & 0x7F = 64, so each port reaches the box at its low seven bits.
TEST_F(OstrelLifecycle, PortsNameTheDeviceOfTheirLowSevenBits) {
    attach(1, Generation::Second);
    attach(64, Generation::First);

    EXPECT_EQ(Begin_Tel(129, 2), 1);
    EXPECT_EQ(requests(1), (std::vector<VendorRequest>{{15, 0xFD02}}));

    EXPECT_EQ(SetConfig_USB(0xC0, 15, 0xFC03), 1);
    EXPECT_EQ(requests(64), (std::vector<VendorRequest>{{15, 0xFC03}}));
    End_Tel(129);
}

TEST_F(OstrelLifecycle, FirstGenerationGetsBothModeRequests) {
    attach(3, Generation::First);
    EXPECT_EQ(Begin_Tel(3, 0x0D), 1);  // mode 5: only the low three bits count
    EXPECT_EQ(requests(3), (std::vector<VendorRequest>{{15, 0x2580}, {16, 0x04E0}}));
    End_Tel(3);
}

// A second Begin_Tel on an open slot answers 0 and sends nothing; End_Tel answers 1 even on a
// closed slot, and opens are not counted, so one End_Tel closes the slot.
TEST_F(OstrelLifecycle, SecondBeginAnswersZeroAndOneEndCloses) {
    attach(1, Generation::Second);
    EXPECT_EQ(Begin_Tel(1, 0), 1);
    EXPECT_EQ(Begin_Tel(1, 0), 0);
    EXPECT_EQ(requests(1).size(), 1u) << "the second call sends nothing";

    EXPECT_EQ(End_Tel(1), 1);
    EXPECT_EQ(End_Tel(1), 1);
    EXPECT_EQ(Begin_Tel(1, 0), 1) << "one End_Tel closed the slot";
    End_Tel(1);
}

// Begin_Tel on an empty slot answers 0 and must not leave it marked open, or the later call would
// answer 0 as well.
TEST_F(OstrelLifecycle, MissingDeviceLeavesTheSlotClosed) {
    EXPECT_EQ(Begin_Tel(5, 0), 0);
    attach(5, Generation::Second);
    EXPECT_EQ(Begin_Tel(5, 0), 1);
    End_Tel(5);
}

// failAfter(0) makes slot 2's box fail at once, while slot 1 stays open and keeps being polled.
// The ring on slot 1 shows polling goes on; the count of 0xFC02, which the message ties to polling
// slot 2, must stay zero.
TEST_F(OstrelLifecycle, FailedGenerationCheckClosesOnlyThatSlot) {
    attach(1, Generation::Second);
    attach(2, Generation::Second);
    ASSERT_EQ(Begin_Tel(1, 0), 1);
    onBox(2, [](sim::SimBox& box) { box.failAfter(0); });

    EXPECT_EQ(Begin_Tel(2, 0), 0);

    // The other slot is still polled.
    onBox(1, [](sim::SimBox& box) { box.ring(1); });
    EXPECT_TRUE(waitUntil([] { return EventLog::count(0xFE01) == 1; }));
    EXPECT_EQ(EventLog::count(0xFC02), 0u) << "the failed slot must not be polled";

    // failAfter(-1) lifts the failures, and a Begin_Tel answering 1 shows the earlier failure left
    // the slot closed rather than open.
    onBox(2, [](sim::SimBox& box) { box.failAfter(-1); });
    EXPECT_EQ(Begin_Tel(2, 0), 1) << "the failed slot was left closed";
    End_Tel(1);
    End_Tel(2);
}

TEST_F(OstrelLifecycle, FailedModeRequestAnswersZeroAndClosesTheSlot) {
    attach(1, Generation::Second);
    // One operation passes, then the mode request fails, so Begin_Tel must answer 0 and close the
    // slot again.
    onBox(1, [](sim::SimBox& box) { box.failAfter(1); });  // the descriptor read passes
    EXPECT_EQ(Begin_Tel(1, 0), 0);
    onBox(1, [](sim::SimBox& box) { box.failAfter(-1); });
    EXPECT_EQ(Begin_Tel(1, 0), 1);
    End_Tel(1);
}

// After End_Tel(1), slot 2 must be opened at least three more times, which shows the worker runs
// while any slot is open. After End_Tel(2), neither count may move for 300 ms.
TEST_F(OstrelLifecycle, LastEndTelStopsTheWorker) {
    attach(1, Generation::Second);
    attach(2, Generation::Second);
    ASSERT_EQ(Begin_Tel(1, 0), 1);
    ASSERT_EQ(Begin_Tel(2, 0), 1);

    End_Tel(1);
    // The worker opens a handle at each scan of a slot, so the open count serves as a poll count.
    const int polledBefore = opens(2);
    EXPECT_TRUE(waitUntil([&] { return opens(2) >= polledBefore + 3; })) << "slot 2 is still polled";
    const int slot1Opens = opens(1);

    End_Tel(2);
    const int slot2Opens = opens(2);
    std::this_thread::sleep_for(milliseconds(300));  // six scan periods
    EXPECT_EQ(opens(1), slot1Opens);
    EXPECT_EQ(opens(2), slot2Opens);
}

TEST_F(OstrelLifecycle, EachOperationOpensAndClosesItsOwnHandle) {
    attach(1, Generation::Second);
    const int before = opens(1);
    // One request means exactly one open, with no shared handle kept.
    EXPECT_EQ(SetConfig_USB(1, 15, 0x1234), 1);
    EXPECT_EQ(opens(1), before + 1);
    int handles = -1;
    // Polled until the box reports no open handles, instead of being checked once right after the
    // call.
    EXPECT_TRUE(waitUntil([&] {
        onBox(1, [&](sim::SimBox& box) { handles = box.openHandles(); });
        return handles == 0;
    }));
}

// name names the test instance and prints it; breakBox damages slot 1 after Begin_Tel succeeded.
struct ErrorCase {
    const char* name;
    std::function<void(sim::SimBoxes&)> breakBox;
};

// gtest prints the case by its name instead of dumping the function object.
void PrintTo(const ErrorCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class OstrelDeviceErrors : public SimFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(OstrelDeviceErrors, RaiseErrorEventsAndTheErrorBit) {
    attach(1, Generation::Second);
    ASSERT_EQ(Begin_Tel(1, 0), 1);
    GetParam().breakBox(boxes_);

    // At least two 0xFC01 events show the error is raised again at each scan, not only once.
    EXPECT_TRUE(waitUntil([] { return EventLog::count(0xFC01) >= 2; })) << "an error at every scan";
    std::uint16_t state = 0;
    EXPECT_EQ(GetKHTState(1, &state), 1);
    // GetKHTState still answers 1 on a broken box, and bit 2 (0x04) of the state word marks the
    // error.
    EXPECT_EQ(state & 0x04, 0x04);
    End_Tel(1);
}

// Two ways to break the box: unplugging it, and making its reads fail; the name field becomes the
// test name, so each must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(Ostrel, OstrelDeviceErrors,
                         ::testing::Values(ErrorCase{"Unplugged",
                                                     [](sim::SimBoxes& boxes) { boxes.detach(1); }},
                                           ErrorCase{"ReadFails",
                                                     [](sim::SimBoxes& boxes) {
                                                         boxes.with(
                                                             1, [](sim::SimBox& box) { box.failAfter(0); });
                                                     }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace ostrel::test
