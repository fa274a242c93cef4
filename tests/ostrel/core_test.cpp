// Parts of the core that the exports cannot reach on their own: the event queue under a flood,
// the number extraction rule, and the kernel driver's device files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "core/event_queue.h"
#include "core/number_text.h"
#include "device/cti_device.h"
#include "device/linux_device.h"

namespace ostrel::core {
namespace {

using namespace std::chrono_literals;

// A host whose call-back blocks on the first event until released.
struct SlowHost {
    // Shared by the static call-back and the test, all guarded by mutex; released stays true
    // afterwards, so later events do not block.
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool released = false;
    static inline bool blocked = false;
    static inline std::vector<std::int32_t> events;

    // Records the code and then waits until released; wait gives up the mutex while it sleeps, so
    // the test can take it and set released.
    static void OSTREL_CALL callback(std::int32_t code) {
        std::unique_lock lock(mutex);
        events.push_back(code);
        blocked = true;
        changed.notify_all();
        changed.wait(lock, [] { return released; });
    }

    static std::vector<std::int32_t> taken() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// The first event occupies the dispatcher inside the call-back while the 5000 other events are
// posted behind it.
TEST(OstrelEventQueue, FloodDropsTheExcessAndDeliversTheRestInOrder) {
    EventQueue queue;
    queue.setCallback(&SlowHost::callback);
    queue.post(0);
    {
        std::unique_lock lock(SlowHost::mutex);
        ASSERT_TRUE(SlowHost::changed.wait_for(lock, 15s, [] { return SlowHost::blocked; }));
    }
    for (std::int32_t code = 1; code <= 5000; ++code) {
        queue.post(code);
    }
    // A flood must not start a thread per event; at most the blocked dispatcher and one waiting
    // behind it.
    EXPECT_LE(queue.liveDispatchers(), 2u) << "one dispatcher waiting for the lock is enough";
    {
        std::lock_guard lock(SlowHost::mutex);
        SlowHost::released = true;
    }
    SlowHost::changed.notify_all();
    // Waits for every dispatcher to finish, so the list read next is complete.
    queue.joinDispatchers();

    const auto delivered = SlowHost::taken();
    // Only 999 of the 5000 posted events are kept, so the queue holds no more than that while the
    // call-back is blocked, and posting drops the rest.
    ASSERT_EQ(delivered.size(), 1000u) << "the first event and 999 queued behind it";
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        ASSERT_EQ(delivered[i], static_cast<std::int32_t>(i));
    }
    // After the drain a new event is taken and delivered, so a full queue does not stay closed.
    queue.post(6000);
    queue.joinDispatchers();
    EXPECT_EQ(SlowHost::taken().back(), 6000) << "the queue takes events again once drained";
}

// Atomic because the call-back runs on the dispatcher threads, not on the test thread.
std::atomic<int> countedEvents{0};
void OSTREL_CALL countEvent(std::int32_t) {
    ++countedEvents;
}

TEST(OstrelEventQueue, ManyEventsFromAFastProducerNeitherDeadlockNorPileUpThreads) {
    EventQueue queue;
    queue.setCallback(&countEvent);
    std::size_t mostThreads = 0;
    for (int i = 0; i < 20000; ++i) {
        queue.post(i);
        if (i % 100 == 0) {
            mostThreads = std::max(mostThreads, queue.liveDispatchers());
        }
    }
    queue.joinDispatchers();
    // Sampled every 100 posts, the count of live dispatchers must stay at three or fewer.
    EXPECT_LE(mostThreads, 3u) << "one draining, one waiting for the lock, one just ending";
    EXPECT_GT(countedEvents.load(), 0);
    // Dropping events is allowed, so the count only has to lie between 1 and the number posted.
    EXPECT_LE(countedEvents.load(), 20000);
}

struct NumberCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* text;
};

// Makes gtest print a case by its name instead of dumping its bytes.
void PrintTo(const NumberCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class OstrelNumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(OstrelNumberText, ExtractsInPlace) {
    // The buffer starts all zero, so bytes past the case are zero and the text read from start
    // ends at a zero byte.
    NumberBuffer buffer{};
    std::copy(GetParam().bytes.begin(), GetParam().bytes.end(), buffer.begin());
    const std::size_t start = extractNumberInPlace(buffer);
    // extractNumberInPlace returns the offset where the number begins inside the same buffer, and
    // the text is read from there.
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + start), GetParam().text);
}

// Byte 0 is the given first byte and byte i is the digit i mod 10: length 15 gives the first byte
// and then "12345678901234".
std::vector<std::uint8_t> longMessage(std::size_t length, std::uint8_t first) {
    std::vector<std::uint8_t> bytes{first};
    for (std::size_t i = 1; i < length; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(0x30 + i % 10));
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Ostrel, OstrelNumberText,
    ::testing::Values(NumberCase{"DtmfCount", {3, '1', '3', '8'}, "138"},
                      NumberCase{"StarAndHash", {3, 0x3B, 0x3C, '0'}, "340"},
                      NumberCase{"HighNibblesDropped", {2, 0xA7, 0x1F}, "77"},
                      NumberCase{"LongMessageStartsAtNine", longMessage(15, 0x80), "901234"},
                      NumberCase{"ShortMessageStartsAtOne", longMessage(14, 0x80), "1234567890123"},
                      NumberCase{"LongWithoutBitSevenStartsAtOne", longMessage(15, 0x04), "12345678901234"},
                      NumberCase{"CutAfterTwentyThreeBytes", longMessage(29, 0x04), "1234567890123456789012"},
                      // A data message that never wrote position 0 leaves raw bytes behind it.
                      NumberCase{"NoFirstByteNoNumber", {0, 0x3F, 0x01, 0x7F}, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(OstrelLinuxDriver, OpensTheDeviceFileOfTheSlot) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-dev-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path directory = pattern;
    // A plain file with one zero byte stands where the driver's device file would be, under the
    // name of slot 64.
    std::ofstream(directory / "QDusbCTI-64").put('\0');

    // The slot number is the low seven bits: 129 & 0x7F is 1 and 0xC0 & 0x7F is 64.
    EXPECT_EQ(device::deviceName(129 & 0x7F), "QDusbCTI-1");
    EXPECT_EQ(device::deviceName(0xC0 & 0x7F), "QDusbCTI-64");
    EXPECT_EQ(device::LinuxCtiDevice::open(directory, "QDusbCTI-1"), nullptr) << "only existing devices";
    const auto device = device::LinuxCtiDevice::open(directory, "QDusbCTI-64");
    ASSERT_NE(device, nullptr);
    // Starts at 7 so that the check below shows control resets the count to 0 when it fails.
    std::size_t returned = 7;
    std::uint8_t block[10] = {};
    EXPECT_FALSE(device->control(0x222059, block, sizeof(block), nullptr, 0, returned))
        << "a plain file takes no driver request";
    EXPECT_EQ(returned, 0u);
    // Trying to open the missing device file did not create it.
    EXPECT_FALSE(std::filesystem::exists(directory / "QDusbCTI-1"));
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace ostrel::core
