// The simulated HID box reports changes of its status unasked, but not those the host's requests made.
#include <gtest/gtest.h>

#include "sim_box.h"

namespace halvic::sim {
namespace {
using namespace std::chrono_literals;

TEST(SimBox, HidBoxReportsStatusChangesItWasNotAskedFor) {
    SimBox box(1, BoxKind::Hid);
    const auto start = Clock::now();
    box.noticeStatus(start);
    EXPECT_FALSE(box.takeInput(start));

    box.deliver("123", NumberForm::Multiple);
    box.noticeStatus(start);
    const auto report = box.takeInput(start);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)[0], 0x87);
    EXPECT_EQ((*report)[7], 0x04);  // caller-ID data ready
    EXPECT_FALSE(box.takeInput(start));

    // Reading the message clears the flag: the host knows, so no report follows.
    bool switched = false;
    int offset = 0;
    while (offset < 18) {  // the message's 18 bytes
        const auto block = box.handle({1, static_cast<uint8_t>(offset * 8 + 6), 0, 0}, start, switched);
        ASSERT_TRUE(block);
        offset = (*block)[1];
    }
    box.noticeStatus(start);
    EXPECT_FALSE(box.takeInput(start));

    // A ring starting and ending is news; a delayed report is readable only once its delay has passed.
    box.setDelay(300ms);
    box.ring(1, 100ms, 0ms, start);
    box.noticeStatus(start);
    EXPECT_FALSE(box.takeInput(start));
    const auto ringing = box.takeInput(start + 300ms);
    ASSERT_TRUE(ringing);
    EXPECT_EQ((*ringing)[7], 0x40);
    box.noticeStatus(start + 150ms);
    const auto quiet = box.takeInput(start + 450ms);
    ASSERT_TRUE(quiet);
    EXPECT_EQ((*quiet)[7], 0x00);
}

TEST(SimBox, EzdllBoxSendsNoReports) {
    SimBox box(1, BoxKind::Ez);
    const auto now = Clock::now();
    box.noticeStatus(now);
    box.deliver("123", NumberForm::Multiple);
    box.noticeStatus(now);
    EXPECT_FALSE(box.takeInput(now));
}

}  // namespace
}  // namespace halvic::sim
