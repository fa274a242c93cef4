/*
 * Runs one reader thread per box. The thread first reads the box's identity and drains pending
 * data. Its loop then either serves a request left in a one-slot mailbox or polls status, and each
 * status poll drives ring tracking, DTMF and caller-ID reads and the hook relay. Callers on other
 * threads go through SendRequest, which waits up to two seconds for the reply while running their
 * pump. A serial number keeps a late reply from being taken for a newer request. Numbers gathered
 * by the reader are marked ready under FNumberLock, and callers take them whole or one character
 * at a time.
 */
#include "qdhid_thread.h"

#include <cstdio>

#include "../protocol/caller_id_blocks.h"

namespace halvic {

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kAfterTransaction = 30ms;
constexpr auto kStartUpRetry = 100ms;
constexpr auto kRequestWait = 2000ms;
constexpr auto kPumpSlice = 5ms;
constexpr auto kDialPause = 500ms;
constexpr auto kAfterDigit = 150ms;
constexpr auto kDtmfSilence = 1000ms;
// A ring sequence ends after more than this many status polls without ringing.
constexpr int kRingSequenceEnd = 15;
// A box that keeps asking must not hold the reader forever.
constexpr int kMaxDrainSteps = 64;
constexpr int kMaxDtmfReads = 16;
constexpr int kDtmfCountField = 6;
constexpr uint8_t kDrainBlockRequest = 6;
// Prefix of the trace line that Publish sends with each published number.
const char kCallTrace[] = "来电：";

// Set while this thread waits for a reply; the events it pumps meanwhile may call an export again.
thread_local bool tWaitingForReply = false;

// Holds the thread-local flag for as long as one SendRequest waits, and clears it on every return
// path.
class WaitingForReply {
public:
    WaitingForReply() { tWaitingForReply = true; }
    ~WaitingForReply() { tWaitingForReply = false; }
    WaitingForReply(const WaitingForReply&) = delete;
    WaitingForReply& operator=(const WaitingForReply&) = delete;
};

std::string hex2(uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof(text), "%02X", value);
    return text;
}

bool isDtmfCharacter(uint8_t c) {
    return (c >= '0' && c <= '9') || c == '#' || c == '*';
}
}  // namespace

TQDHIDThread::TQDHIDThread(std::unique_ptr<BoxLink> link, TraceSink trace)
    : FLink(std::move(link)), FTrace(std::move(trace)) {
    // Execute starts here, after the members are initialised, and runs until a stop is raised.
    FThread = std::thread([this] { Execute(); });
}

TQDHIDThread::~TQDHIDThread() {
    Stop();
}

void TQDHIDThread::Stop() {
    FStop.raise();
    // A thread cannot join itself, so a Stop made on the reader thread only raises the signal.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) {
        FThread.join();
    }
}

bool TQDHIDThread::numberReady() const {
    std::lock_guard<std::mutex> lock(FNumberLock);
    return FNumberReady;
}

std::optional<std::string> TQDHIDThread::takeNumber() {
    std::lock_guard<std::mutex> lock(FNumberLock);
    if (!FNumberReady) {
        return std::nullopt;
    }
    std::string number;
    number.swap(FNumber);
    FNumberReady = false;
    return number;
}

// The ready flag drops with the last character. A number marked ready but empty is cleared and
// yields nothing.
std::optional<char> TQDHIDThread::takeNumberCharacter() {
    std::lock_guard<std::mutex> lock(FNumberLock);
    if (!FNumberReady) {
        return std::nullopt;
    }
    if (FNumber.empty()) {
        FNumberReady = false;
        return std::nullopt;
    }
    const char first = FNumber.front();
    FNumber.erase(0, 1);
    if (FNumber.empty()) {
        FNumberReady = false;
    }
    return first;
}

std::string TQDHIDThread::deviceId() const {
    std::lock_guard<std::mutex> lock(FIdentityLock);
    return FDeviceId;
}

bool TQDHIDThread::SendRequest(const Request& request, Reply& reply, const Pump& pump) {
    // A nested request would replace the one still waiting in the mailbox.
    if (tWaitingForReply) {
        return false;
    }
    // FLock lets only one caller at a time use the slot. FMailboxLock guards the slot itself and
    // is held except while the pump runs.
    std::lock_guard<std::mutex> serialised(FLock);
    std::unique_lock<std::mutex> mailbox(FMailboxLock);
    if (FMailboxClosed) {
        return false;
    }
    const WaitingForReply waiting;
    FRequest = request;
    FReplyReady = false;
    FRequestPending = true;
    // The reader copies this serial along with the request, so a reply to a request that was given
    // up is never stored for this one.
    const uint64_t serial = ++FRequestSerial;
    const auto deadline = Clock::now() + kRequestWait;
    bool served = false;
    for (;;) {
        if (FReplyReady) {
            reply = FReply;
            FReply.fill(0);
            served = true;
            break;
        }
        // The reader clears the flag without a reply when the transfer failed or it has ended.
        if (!FRequestPending || Clock::now() >= deadline) {
            break;
        }
        if (pump) {
            // The slot is unlocked during the pump so the reader can post the reply meanwhile.
            mailbox.unlock();
            pump();
            mailbox.lock();
        }
        // Wakes on a reply or after 5 ms, so the pump runs about every 5 ms while the box works.
        FReplyArrived.wait_for(mailbox, kPumpSlice);
    }
    // Clearing the slot keeps a request that was given up from being sent later.
    if (FRequestSerial == serial) {
        FRequestPending = false;
        FReplyReady = false;
    }
    return served;
}

// Characters with no code are skipped. For "1,2" the code sends 1, waits 150 ms, waits 500 ms,
// sends 0x00, waits 150 ms, then sends 2 and waits 150 ms. Empty text returns false.
bool TQDHIDThread::Dial(const std::string& digits, const Pump& pump) {
    bool result = false;
    for (const char c : digits) {
        const auto code = dialDigitCode(c);
        if (!code) {
            continue;
        }
        if (c == ',') {
            std::this_thread::sleep_for(kDialPause);
        }
        Reply reply{};
        // A digit that was not served was not dialled: the rest of the text must not go out after it.
        if (!SendRequest(makeRequest(cmd::kDial, *code), reply, pump)) {
            return false;
        }
        // The result is that of the last digit, and an unacknowledged digit stops the rest.
        result = repliesTo(reply, cmd::kDial) && reply[1] == kAck;
        if (!result) {
            break;
        }
        std::this_thread::sleep_for(kAfterDigit);
    }
    return result;
}

void TQDHIDThread::SwitchMode(const Pump& pump) {
    Reply reply{};
    // Neither the reply nor the result of the exchange is checked.
    SendRequest(makeRequest(cmd::kModeSwitch, kModeSwitchKey), reply, pump);
}

bool TQDHIDThread::WriteAndRead(const Request& request, Reply& reply) {
    // Every exchange of the reader goes through here and is followed by a 30 ms pause on the stop
    // signal.
    const bool ok = FLink->transact(request, reply, FStop);
    FStop.sleepFor(kAfterTransaction);
    return ok;
}

void TQDHIDThread::Execute() {
    StartUp();
    while (!FStop.raised()) {
        bool pending = false;
        {
            std::lock_guard<std::mutex> mailbox(FMailboxLock);
            // Only the flag is read under the lock. The exchange runs unlocked so callers can keep
            // pumping.
            pending = FRequestPending;
        }
        if (pending) {
            // A pending request replaces that turn's status poll.
            ServeMailbox();
        } else {
            StatusPoll();
        }
        // Checked on every turn, so DTMF digits are published a second after the last ones even
        // when no status poll runs.
        CompleteDtmf();
        if (!FStop.raised()) {
            // A late input report of an earlier exchange must not pass for the next reply.
            FLink->readAndDrop(FStop);
        }
    }
    // Closing here makes waiting callers return at once and later callers fail at once, instead of
    // each waiting two seconds.
    EndMailbox();
}

void TQDHIDThread::EndMailbox() {
    {
        std::lock_guard<std::mutex> mailbox(FMailboxLock);
        FMailboxClosed = true;
        FRequestPending = false;
    }
    FReplyArrived.notify_all();
}

void TQDHIDThread::StartUp() {
    ReadIdentification();
    Drain();
    Reply reply{};
    WriteAndRead(makeRequest(cmd::kRingSeen), reply);
}

void TQDHIDThread::ReadIdentification() {
    std::string version, makeDate, serial;
    for (int attempt = 0; attempt < 2 && !FStop.raised(); ++attempt) {
        Reply reply{};
        if (WriteAndRead(makeRequest(cmd::kVersion), reply) && repliesTo(reply, cmd::kVersion)) {
            // Reply bytes 1, 2 and 4 are XORed with 0xFF before hex2 renders them; bytes 5 and 6
            // are used as they are.
            version = hex2(reply[1] ^ 0xFF) + hex2(reply[2] ^ 0xFF);
            makeDate = "20" + hex2(reply[4] ^ 0xFF) + hex2(reply[5]) + hex2(reply[6]);
            break;
        }
        FStop.sleepFor(kStartUpRetry);
    }
    for (int attempt = 0; attempt < 2 && !FStop.raised(); ++attempt) {
        Reply reply{};
        if (WriteAndRead(makeRequest(cmd::kSerial), reply) && repliesTo(reply, cmd::kSerial)) {
            char text[16];
            // %.4d pads to four digits: byte 4 = 0x01 and byte 6 = 0x02 give 258, shown as "0258".
            std::snprintf(text, sizeof(text), "%.4d", reply[4] * 256 + reply[6]);
            serial = text;
            break;
        }
        FStop.sleepFor(kStartUpRetry);
    }
    std::lock_guard<std::mutex> lock(FIdentityLock);
    FVersion = version;
    FMakeDate = makeDate;
    FSerial = serial;
    // The device ID is set only when all three reads succeeded; otherwise it is left as it was.
    if (!FMakeDate.empty() && !FVersion.empty() && !FSerial.empty()) {
        FDeviceId = FMakeDate + "06" + FSerial;
    }
}

// While status shows the draining flag, the reader alternates a status request with a block
// request. A status without the flag ends the drain, and so does a failed status exchange. An
// unparsed status still uses up one of the 64 steps.
void TQDHIDThread::Drain() {
    bool askStatus = true;
    for (int step = 0; step < kMaxDrainSteps && !FStop.raised(); ++step) {
        Reply reply{};
        if (askStatus) {
            if (!WriteAndRead(makeRequest(cmd::kStatus), reply)) {
                return;
            }
            const auto report = parseStatus(reply);
            if (!report) {
                continue;
            }
            if ((report->flags & status::kDraining) == 0) {
                return;
            }
            askStatus = false;
        } else {
            // Byte 6 is what packOffsetCount(0, 6) gives, the same request as the first block of a
            // caller-ID read.
            if (!WriteAndRead(makeRequest(cmd::kCallerId, kDrainBlockRequest), reply)) {
                askStatus = true;
                continue;
            }
            // A block reply whose byte 1 has a zero low nibble sends the drain back to asking
            // status.
            if (repliesTo(reply, cmd::kCallerId) && (reply[1] & 0x0F) == 0) {
                askStatus = true;
            }
        }
    }
}

void TQDHIDThread::ServeMailbox() {
    Request request{};
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> mailbox(FMailboxLock);
        request = FRequest;
        serial = FRequestSerial;
    }
    Reply reply{};
    const bool ok = WriteAndRead(request, reply);
    {
        std::lock_guard<std::mutex> mailbox(FMailboxLock);
        // A reply is stored only for the request it was sent for, and only while the caller still
        // waits. A failed exchange clears the flag with no reply, which the caller takes as
        // failure at once.
        if (serial == FRequestSerial && FRequestPending) {
            if (ok) {
                FReply = reply;
                FReplyReady = true;
            }
            FRequestPending = false;
        }
    }
    FReplyArrived.notify_all();
}

void TQDHIDThread::StatusPoll() {
    Reply reply{};
    if (!WriteAndRead(makeRequest(cmd::kStatus), reply)) {
        return;
    }
    const auto report = parseStatus(reply);
    if (!report) {
        return;
    }
    // Stored in atomics so other threads can read the level and the ringing state.
    FLineLevel.store(report->lineLevel);
    FRinging.store((report->flags & status::kRinging) != 0);
    TrackRing();
    // When both flags are set, only the DTMF read runs on this poll.
    if ((report->flags & status::kDtmfReady) != 0) {
        DtmfRead(report->lineLevel);
    } else if ((report->flags & status::kCallerIdReady) != 0) {
        CallerIdRead();
    }
    ApplyHook(report->flags);
}

// The latch follows each ring burst, while the sequence spans the bursts of one call. Ring-seen
// goes out once per sequence, on its first burst. The silent count restarts when a burst ends, and
// the sixteenth silent poll ends the sequence.
void TQDHIDThread::TrackRing() {
    const bool ringingNow = FRinging.load();
    if (ringingNow && !FRingLatched) {
        FRingLatched = true;
        if (!FRingSequence) {
            FRingSequence = true;
            Reply reply{};
            WriteAndRead(makeRequest(cmd::kRingSeen), reply);
        }
    }
    if (!ringingNow && FRingLatched) {
        FRingLatched = false;
        FSilentPolls = 0;
    }
    if (!ringingNow && FRingSequence) {
        if (++FSilentPolls > kRingSequenceEnd) {
            FRingSequence = false;
        }
    }
}

// Byte 1 of each reply holds a count in its low three bits and another value in its high five. For
// 0x1B both are 3, so bytes 2 to 4 are kept if they are DTMF characters and the reading stops.
void TQDHIDThread::DtmfRead(uint8_t lineLevel) {
    std::string collected;
    for (int read = 0; read < kMaxDtmfReads && !FStop.raised(); ++read) {
        Reply reply{};
        if (!WriteAndRead(makeRequest(cmd::kDtmf, packOffsetCount(FDtmfIndex, kDtmfCountField)), reply) ||
            !repliesTo(reply, cmd::kDtmf)) {
            break;
        }
        const int high = reply[1] >> 3;
        const int count = reply[1] & 0x07;
        for (int i = 0; i < count && 2 + i < static_cast<int>(reply.size()); ++i) {
            const uint8_t c = reply[static_cast<size_t>(2 + i)];
            if (isDtmfCharacter(c)) {
                collected += static_cast<char>(c);
            }
        }
        FDtmfIndex = count;
        if (high == count) {
            break;
        }
    }
    if (lineReadsOffHook(lineLevel)) {
        return;  // digits the user dialled himself
    }
    {
        std::lock_guard<std::mutex> lock(FNumberLock);
        // Appended, so digits from several reads build one number that CompleteDtmf publishes
        // after a second without new reads.
        FNumber += collected;
    }
    // The silence timer restarts after every read that passes the hook test, even one that
    // collected nothing.
    FDtmfTick = Clock::now();
}

void TQDHIDThread::CallerIdRead() {
    const CallerIdBlocks read = readCallerIdBlocks(
        [this](const Request& request, Reply& reply) { return WriteAndRead(request, reply); });
    // An empty decode leaves any earlier number untouched. A found number replaces it and is
    // published at once.
    std::string number = decodeCallerId(read.buffer, read.length);
    if (number.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FNumberLock);
        FNumber = std::move(number);
    }
    Publish();
}

// The relay bit is set or cleared in the flags just reported, and the other bits go back as they
// came. The applied state changes before the exchange, so a failed hook request is not sent again.
void TQDHIDThread::ApplyHook(uint8_t flags) {
    const bool want = FWantOffHook.load();
    if (want == FAppliedOffHook) {
        return;
    }
    FAppliedOffHook = want;
    const uint8_t relay = want ? static_cast<uint8_t>(flags | status::kHookRelay)
                               : static_cast<uint8_t>(flags & ~status::kHookRelay);
    Reply reply{};
    WriteAndRead(makeRequest(cmd::kHook, relay), reply);
}

void TQDHIDThread::CompleteDtmf() {
    if (FDtmfTick && Clock::now() - *FDtmfTick > kDtmfSilence) {
        Publish();
    }
}

// Marks the number ready but keeps it in FNumber, so a DTMF read before it is taken appends to it.
// Resetting the timer makes each DTMF number publish only once.
void TQDHIDThread::Publish() {
    std::string number;
    {
        std::lock_guard<std::mutex> lock(FNumberLock);
        if (FNumber.empty()) {
            return;
        }
        FNumberReady = true;
        number = FNumber;
    }
    if (FTrace) {
        FTrace(kCallTrace + number);
    }
    FDtmfTick.reset();
}

}  // namespace halvic
