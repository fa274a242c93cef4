// What the worker makes of the boxes' status reports: digits, rings, caller-ID data, the state word.
#include <cstring>
#include <random>

#include "sim_fixture.h"

namespace ostrel::test {
namespace {

using sim::Generation;

// Feeds queued status reports to a simulated box and checks what the library's polling worker
// makes of them: digit events and the first generation's latch, ring events per generation, the
// text GetNumber_Tel returns, and the bits of GetKHTState's word. open attaches a box and opens
// its slot; queue adds reports to the box. Most tests wait with waitDrained until every queued
// report was read and three more polls followed. They then compare the whole event list, so any
// extra event fails.
class OstrelPolling : public SimFixture {
protected:
    void open(int slot, Generation generation) {
        attach(slot, generation);
        ASSERT_EQ(Begin_Tel(slot, 0), 1);
    }
    // onBox runs the lambda before returning, so capturing reports by reference is enough.
    void queue(int slot, std::initializer_list<protocol::StatusReport> reports) {
        onBox(slot, [&](sim::SimBox& box) {
            for (const auto& report : reports) {
                box.queueReport(report);
            }
        });
    }
};

// Only byte 7 is set; the raw-event test shows that byte coming back in the event's high byte.
protocol::StatusReport dtmfReport(std::uint8_t r7) {
    return {0, 0, 0, 0, 0, 0, 0, r7};
}

struct LatchCase {
    // Bytes queued after one 0x40; accepted is how many 0x0501 events, and events in all, they
    // must give.
    std::vector<std::uint8_t> dtmfBytes;
    std::size_t accepted;
};

// Prints the case's bytes in hex, so a failing case can be read off the test output.
void PrintTo(const LatchCase& testCase, std::ostream* out) {
    for (const std::uint8_t byte : testCase.dtmfBytes) {
        *out << std::hex << int(byte) << ' ';
    }
}

class OstrelDigitLatch : public OstrelPolling, public ::testing::WithParamInterface<LatchCase> {};

TEST_P(OstrelDigitLatch, FirstGenerationTakesADigitReadTwiceInARow) {
    open(1, Generation::First);
    onBox(1, [](sim::SimBox& box) {
        box.queueReport(dtmfReport(0x40));  // start from a released key, whatever the slot saw before
        for (const std::uint8_t r7 : GetParam().dtmfBytes) {
            box.queueReport(dtmfReport(r7));
        }
    });
    ASSERT_TRUE(waitDrained(1));
    EXPECT_EQ(EventLog::count(0x0501), GetParam().accepted);
    // Comparing the total with accepted shows that no event other than the digit events was
    // raised.
    EXPECT_EQ(EventLog::codes().size(), GetParam().accepted);
    End_Tel(1);
}

// Each case pairs a byte sequence with its expected count, for example three reads of 5 after a
// release give two digit events, while 5, 0x40, 5 gives none.
INSTANTIATE_TEST_SUITE_P(Ostrel, OstrelDigitLatch,
                         ::testing::Values(LatchCase{{5, 5, 5}, 2}, LatchCase{{5, 0x40, 5}, 0},
                                           LatchCase{{5, 5, 0x40, 5, 5}, 2}, LatchCase{{5, 0x45, 5}, 1},
                                           LatchCase{{5, 0, 5}, 1}));

TEST_F(OstrelPolling, SecondGenerationTakesEveryDigitReport) {
    open(1, Generation::Second);
    // Two reports of 5 give two events with no latch; the reports of 0x0D and 0 give none at all.
    queue(1, {dtmfReport(5), dtmfReport(5), dtmfReport(0x0D), dtmfReport(0)});
    ASSERT_TRUE(waitDrained(1));
    EXPECT_EQ(EventLog::codes(), (std::vector<std::int32_t>{0x0501, 0x0501}));
    End_Tel(1);
}

TEST_F(OstrelPolling, DigitsBeforeARingMakeANumber) {
    open(1, Generation::First);
    onBox(1, [](sim::SimBox& box) {
        box.dtmf("138");
        box.ring(3);
    });
    ASSERT_TRUE(waitUntil([] { return EventLog::count(0x0001) == 1; }));
    ASSERT_TRUE(waitDrained(1));

    // One event per digit, carrying the digit in its high byte (1, 3 and 8 give 0x0101, 0x0301 and
    // 0x0801). Then one ring event, since three first-generation ring polls give one, and the
    // number event 0x0001 last.
    EXPECT_EQ(EventLog::codes(), (std::vector<std::int32_t>{0x0101, 0x0301, 0x0801, 0xFE01, 0x0001}));
    std::uint16_t state = 0;
    GetKHTState(1, &state);
    EXPECT_EQ(state & 0x03, 0x03) << "number ready and ringing";
    EXPECT_STREQ(GetNumber_Tel(1), "138");
    // Port 129 reaches slot 1 too, and the first read did not clear the text.
    EXPECT_STREQ(GetNumber_Tel(129), "138") << "the extraction can be repeated";
    End_Tel(1);
}

TEST_F(OstrelPolling, DigitsOfTheStarKeyBecomeDigitCharacters) {
    open(1, Generation::Second);
    onBox(1, [](sim::SimBox& box) {
        box.dtmf("1*0");
        box.ring(1);
    });
    ASSERT_TRUE(waitUntil([] { return EventLog::count(0x0001) == 1; }));
    // "*" is stored as the character after "9" and read back with the digit rule.
    EXPECT_STREQ(GetNumber_Tel(1), "130");
    End_Tel(1);
}

TEST_F(OstrelPolling, APauseBetweenDigitsStartsTheNumberOver) {
    open(1, Generation::Second);
    onBox(1, [](sim::SimBox& box) { box.dtmf("12"); });
    // Waits for the second digit's event, so the pause below is timed from when the library took
    // that digit.
    ASSERT_TRUE(waitUntil([] { return EventLog::count(0x0201) == 1; }));
    std::this_thread::sleep_for(milliseconds(1800));  // longer than the 1666 ms between digits
    onBox(1, [](sim::SimBox& box) {
        box.dtmf("3");
        box.ring(1);
    });
    ASSERT_TRUE(waitUntil([] { return EventLog::count(0x0001) == 1; }));
    EXPECT_STREQ(GetNumber_Tel(1), "3");
    End_Tel(1);
}

TEST_F(OstrelPolling, DataMessageRaisesTheNumberEventOnce) {
    open(1, Generation::Second);
    const std::string message =
        "\x04\x0b"
        "1225103055512";                                           // positions 0 to 14
    // Only the first 13 bytes are sent, so the text comes from positions 1 to 12, twelve bytes for
    // twelve characters.
    protocol::Bytes bytes(message.begin(), message.begin() + 13);  // positions 0 to 12
    onBox(1, [&](sim::SimBox& box) { box.callerId(bytes); });
    ASSERT_TRUE(waitUntil([] { return EventLog::count(0x0001) == 1; }));
    ASSERT_TRUE(waitDrained(1));
    // Exactly one event: the data message raises no digit or ring events.
    EXPECT_EQ(EventLog::codes(), (std::vector<std::int32_t>{0x0001}));

    std::uint16_t state = 0;
    GetKHTState(1, &state);
    EXPECT_EQ(state & 0x01, 0x01);
    // Position 0 has bit 7 clear: the text starts at position 1, each byte turned into a digit.
    EXPECT_STREQ(GetNumber_Tel(1), "312251030555");
    End_Tel(1);
}

// polls is how many ring reports the box sends; events is how many ring events must come of them.
struct RingCase {
    Generation generation;
    int polls;
    std::size_t events;
};

void PrintTo(const RingCase& testCase, std::ostream* out) {
    sim::PrintTo(testCase.generation, out);
    *out << ' ' << testCase.polls << " polls";
}

class OstrelRing : public OstrelPolling, public ::testing::WithParamInterface<RingCase> {};

TEST_P(OstrelRing, RingEventsPerGeneration) {
    open(1, GetParam().generation);
    onBox(1, [](sim::SimBox& box) { box.ring(GetParam().polls); });
    ASSERT_TRUE(waitDrained(1));
    EXPECT_EQ(EventLog::count(0xFE01), GetParam().events);
    EXPECT_EQ(EventLog::codes().size(), GetParam().events);
    End_Tel(1);
}

// The second generation raises one event per ring poll; the first raises none for two polls and
// one for either three or five.
INSTANTIATE_TEST_SUITE_P(Ostrel, OstrelRing,
                         ::testing::Values(RingCase{Generation::Second, 3, 3},
                                           RingCase{Generation::First, 3, 1},
                                           RingCase{Generation::First, 2, 0},
                                           RingCase{Generation::First, 5, 1}));

TEST_F(OstrelPolling, GetKHTStateClearsOnlyBitsZeroToThree) {
    open(1, Generation::Second);
    onBox(1, [](sim::SimBox& box) {
        box.dtmf("8");
        box.ring(1);
    });
    ASSERT_TRUE(waitUntil([] { return EventLog::count(0x0001) == 1; }));
    ASSERT_TRUE(waitDrained(1));

    std::uint16_t first = 0;
    // second starts at 0xFFFF, so its expected 0x0080 shows GetKHTState writes the whole word.
    std::uint16_t second = 0xFFFF;
    GetKHTState(1, &first);
    GetKHTState(1, &second);
    // 0x8B has bits 0, 1 and 3 set and bit 7; reading clears only bits 0 to 3, which leaves
    // 0x0080.
    EXPECT_EQ(first, 0x008B) << "digit 8, digit seen, ringing, number ready";
    EXPECT_EQ(second, 0x0080) << "the digit code stays";
    End_Tel(1);
}

TEST_F(OstrelPolling, StatusByteBecomesTheHighByte) {
    open(1, Generation::First);
    onBox(1, [](sim::SimBox& box) {
        for (int i = 0; i < 10; ++i) {  // a window of several scans to look in
            box.queueReport({0x5A, 0, 0, 0, 0, 0, 0, 0});
        }
    });
    std::uint16_t state = 0;
    EXPECT_TRUE(waitUntil([&] {
        GetKHTState(1, &state);
        // Reads the state word again at each try until the status byte 0x5A shows in its high
        // byte.
        return (state >> 8) == 0x5A;
    }));
    End_Tel(1);
}

TEST_F(OstrelPolling, RawEventsReportTheDtmfByte) {
    // Mode 1 replaces the fixture's mode 0: each DTMF report first gives a raw event with the byte
    // in its high byte, 0x4501 for 0x45, and then the digit event 0x0501.
    Setup_Tel(&EventLog::callback, 1);
    open(1, Generation::Second);
    queue(1, {dtmfReport(0x45)});
    ASSERT_TRUE(waitDrained(1));
    EXPECT_EQ(EventLog::codes(), (std::vector<std::int32_t>{0x4501, 0x0501}));
    End_Tel(1);
}

class OstrelRandomReports : public OstrelPolling, public ::testing::WithParamInterface<Generation> {};

TEST_P(OstrelRandomReports, KeepEventsAndNumbersWellFormed) {
    open(1, GetParam());
    // A fixed seed replays the same 150 reports on each run, so a failure can be reproduced.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    onBox(1, [&](sim::SimBox& box) {
        for (int i = 0; i < 150; ++i) {
            protocol::StatusReport report{};
            for (auto& value : report) {
                value = static_cast<std::uint8_t>(byte(random));
            }
            // Mostly data bytes, which are read again at once, so that the run stays short.
            report[1] = i % 8 == 7 ? 0 : static_cast<std::uint8_t>(report[1] | 1);
            box.queueReport(report);
        }
    });
    ASSERT_TRUE(waitDrained(1));
    // Every code must have low byte 1 and a high byte of 0, 1 to 12 or 0xFE, whatever bytes were
    // sent.
    for (const std::int32_t code : EventLog::codes()) {
        const std::int32_t kind = code >> 8;
        EXPECT_EQ(code & 0xFF, 1);
        EXPECT_TRUE(kind == 0 || (kind >= 1 && kind <= 12) || kind == 0xFE) << std::hex << code;
    }
    // Whatever the box sent, the text ends inside the slot's 30-byte buffer.
    EXPECT_LE(std::strlen(GetNumber_Tel(1)), 28u);
    End_Tel(1);
}

// Names the instances Gen1 and Gen2 instead of gtest's numbered default.
INSTANTIATE_TEST_SUITE_P(Ostrel, OstrelRandomReports,
                         ::testing::Values(Generation::First, Generation::Second), [](const auto& testInfo) {
                             return testInfo.param == Generation::First ? std::string("Gen1")
                                                                        : std::string("Gen2");
                         });

TEST_F(OstrelPolling, EventsArriveOnThreadsOtherThanTheCallers) {
    open(1, Generation::Second);
    onBox(1, [](sim::SimBox& box) { box.ring(2); });
    ASSERT_TRUE(waitUntil([] { return EventLog::count(0xFE01) == 2; }));
    for (const auto& event : EventLog::events()) {
        // The test thread calls the exports, so no event may come from it.
        EXPECT_NE(event.thread, std::this_thread::get_id());
    }
    End_Tel(1);
}

TEST_F(OstrelPolling, NoEventsWithoutCallback) {
    // Replaces the call-back the fixture registered, so any event would show up as a failure here.
    Setup_Tel(nullptr, 0);
    open(1, Generation::Second);
    onBox(1, [](sim::SimBox& box) { box.ring(2); });
    ASSERT_TRUE(waitDrained(1));
    std::uint16_t state = 0;
    GetKHTState(1, &state);
    EXPECT_EQ(state & 0x02, 0x02) << "the state word still shows the ring";
    EXPECT_TRUE(EventLog::events().empty());
    End_Tel(1);
}

}  // namespace
}  // namespace ostrel::test
