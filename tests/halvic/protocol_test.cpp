// Line level rule, dial codes, report descriptors, identification read at start-up, the export list.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <thread>

#include "box_model_link.h"
#include "hid/linux/report_descriptor.h"
#include "protocol/protocol.h"
#include "reader/qdhid_thread.h"

namespace halvic {
namespace {
using namespace std::chrono_literals;

// Two bands of levels read off-hook; each entry sits on or just outside a band's end, so both ends
// of both bands are checked from each side.
TEST(Protocol, LineLevelBoundsAreExcluded) {
    const std::vector<std::pair<int, bool>> levels{
        {0x00, false}, {0x4D, false}, {0x4E, true}, {0x64, true},  {0xA4, true},  {0xA5, false},
        {0xBA, false}, {0xBB, true},  {0xD9, true}, {0xDA, false}, {0xF0, false}, {0xFF, false}};
    for (const auto& [level, offHook] : levels) {
        EXPECT_EQ(lineReadsOffHook(static_cast<uint8_t>(level)), offHook) << level;
    }
}

TEST(Protocol, DialDigitCodes) {
    EXPECT_EQ(dialDigitCode('1'), 1);
    EXPECT_EQ(dialDigitCode('9'), 9);
    // '0' does not map to code 0; the next two lines show that '#' and '*' follow right after it.
    EXPECT_EQ(dialDigitCode('0'), 0x0A);
    EXPECT_EQ(dialDigitCode('#'), 0x0B);
    EXPECT_EQ(dialDigitCode('*'), 0x0C);
    // A comma gives the value 0, whereas a letter or a space must test false.
    EXPECT_EQ(dialDigitCode(','), 0);
    EXPECT_FALSE(dialDigitCode('a'));
    EXPECT_FALSE(dialDigitCode(' '));
}

TEST(ReportDescriptor, OutputReportLength) {
    // Vendor page, 8 bytes in and 8 bytes out, no report IDs.
    const std::vector<uint8_t> plain{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                                     0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x08, 0x09, 0x01,
                                     0x81, 0x02, 0x95, 0x08, 0x09, 0x01, 0x91, 0x02, 0xC0};
    // One more than the 8 payload bytes, for the report number byte that hidraw puts in front when
    // there are no report IDs.
    EXPECT_EQ(outputReportLength(plain), 9);
    // Two numbered output reports: the longer one counts.
    const std::vector<uint8_t> numbered{0x85, 0x01, 0x75, 0x08, 0x95, 0x04, 0x91,
                                        0x02, 0x85, 0x02, 0x95, 0x20, 0x91, 0x02};
    // The longer report's payload plus its one number byte; the shorter report has no effect on
    // the result.
    EXPECT_EQ(outputReportLength(numbered), 33);
    const std::vector<uint8_t> inputOnly{0x75, 0x08, 0x95, 0x08, 0x81, 0x02};
    EXPECT_EQ(outputReportLength(inputOnly), 0);
    // Cut off in the middle of an item.
    EXPECT_EQ(outputReportLength({0x75, 0x08, 0x96, 0x08}), 0);
    EXPECT_EQ(outputReportLength({}), 0);
    // The largest report hidraw carries, and one byte more, which no reader could write.
    EXPECT_EQ(outputReportLength({0x75, 0x08, 0x96, 0xFF, 0x3F, 0x91, 0x02}), kMaxReportImage);
    // One byte past kMaxReportImage gives 0, the same as no output report at all.
    EXPECT_EQ(outputReportLength({0x75, 0x08, 0x96, 0x00, 0x40, 0x91, 0x02}), 0);
    // Sizes and counts whose products add up past 64 bits.
    const std::vector<uint8_t> huge{0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0x91, 0x02, 0x91, 0x02, 0x91, 0x02};
    // Overflowing arithmetic has to end in 0 rather than in a wrapped-around length.
    EXPECT_EQ(outputReportLength(huge), 0);
}

TEST(ReaderStartUp, IdentificationAndStartUpSequence) {
    sim::SimBox box(1, sim::BoxKind::Ez);
    auto owned = std::make_unique<BoxModelLink>(box);
    BoxModelLink* link = owned.get();
    TQDHIDThread reader(std::move(owned), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Polls every 10 ms until the reader publishes an identification. The same 20-second deadline
    // also bounds the wait for requests below.
    while (reader.deviceId().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    // Made 2026-12-12, serial 1001 (box 1).
    EXPECT_EQ(reader.deviceId(),
              "20261212"
              "06"
              "1001");
    // Waits for five requests so the start-up has gone beyond the ring-seen request, although only
    // the first four are compared.
    while (link->requests().size() < 5 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    // Stops the reader before the request list is taken, so the thread adds nothing to it during
    // the checks.
    reader.Stop();
    const auto requests = link->requests();
    ASSERT_GE(requests.size(), 4u);
    // Version, serial, one status poll of the drain (nothing to drain), then the ring-seen request.
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 4),
              (std::vector<std::string>{"08 00 00 00", "06 00 00 00", "07 00 00 00", "05 00 00 00"}));
}

TEST(ReaderStartUp, FailingBoxLeavesTheIdentificationEmpty) {
    sim::SimBox box(1, sim::BoxKind::Ez);
    // A muted box answers nothing, so every identification read fails and both of its tries are
    // used up.
    box.setMuted(true);
    auto owned = std::make_unique<BoxModelLink>(box);
    BoxModelLink* link = owned.get();
    TQDHIDThread reader(std::move(owned), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Six requests cover both tries of both identification reads and some of what follows.
    while (link->requests().size() < 6 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    reader.Stop();
    // With both reads failed, the identification stays empty instead of holding part of a value.
    EXPECT_EQ(reader.deviceId(), "");
    const auto requests = link->requests();
    ASSERT_GE(requests.size(), 4u);
    // Each identification read is tried twice.
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 4),
              (std::vector<std::string>{"08 00 00 00", "08 00 00 00", "06 00 00 00", "06 00 00 00"}));
}

TEST(Exports, LibraryExportsExactlyTheTelephoneFunctions) {
    // With --defined-only, nm -D lists only the dynamic symbols the library itself defines, not
    // the ones it imports.
    const std::string command = std::string("nm -D --defined-only ") + HALVIC_LIBRARY_PATH;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe.get()) != nullptr) {
        char type = 0;
        char name[400] = {0};
        // Skips the address and reads the symbol's type letter and name; lines that do not fit
        // this form are left out of the set.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2) {
            exported.insert(name);
        }
    }
    const std::set<std::string> expected{
        "Setup_Tel",   "Begin_Tel",  "End_Tel",         "DevCount_Tel",     "Plugin_Tel",
        "Check_State", "ISRing_Tel", "LineOffHook_Tel", "GetKHTState",      "GetNumber_Tel",
        "Dial_Tel",    "Hookup_Tel", "GetDevMode_Tel",  "ChangeDevMode_Tel"};
    // Set equality: a missing function or any extra exported symbol makes this fail.
    EXPECT_EQ(exported, expected);
}

}  // namespace
}  // namespace halvic
