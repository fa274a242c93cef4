#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "../protocol/caller_id_message.h"
#include "../protocol/protocol.h"
#include "box_link.h"
#include "stop_signal.h"

namespace halvic {

// One box: initialises it, polls it, collects the caller number and serves the exports' requests.
class TQDHIDThread {
public:
    using TraceSink = std::function<void(const std::string&)>;
    // Runs while an export waits for its request, so the caller's own events keep flowing.
    using Pump = std::function<void()>;

    // Starts the reader's thread at once.
    TQDHIDThread(std::unique_ptr<BoxLink> link, TraceSink trace);
    ~TQDHIDThread();
    TQDHIDThread(const TQDHIDThread&) = delete;
    TQDHIDThread& operator=(const TQDHIDThread&) = delete;

    // Tells the thread to end without waiting for it.
    void AskToStop() { FStop.raise(); }
    // Ends the thread and waits for it; the box's link is released only afterwards.
    void Stop();

    bool isHid() const { return FLink->isHid(); }
    int FEzIndex() const { return FLink->ezIndex(); }

    bool numberReady() const;
    // The whole waiting number, cleared; nothing when none waits.
    std::optional<std::string> takeNumber();
    // The first character of the waiting number, removed; nothing when none waits.
    std::optional<char> takeNumberCharacter();
    bool ringing() const { return FRinging.load(); }
    bool lineOffHook() const { return lineReadsOffHook(FLineLevel.load()); }
    void wantOffHook(bool offHook) { FWantOffHook.store(offHook); }

    // Hands a request to the reader and waits up to 2000 ms for its reply. Fails at once when the reader
    // has ended or the transfer failed, and refuses a request made while this thread already waits for one.
    bool SendRequest(const Request& request, Reply& reply, const Pump& pump);
    // False as soon as a digit is refused or not served.
    bool Dial(const std::string& digits, const Pump& pump);
    void SwitchMode(const Pump& pump);

    std::string deviceId() const;

private:
    void Execute();
    void EndMailbox();
    bool WriteAndRead(const Request& request, Reply& reply);
    void StartUp();
    void ReadIdentification();
    void Drain();
    void ServeMailbox();
    void StatusPoll();
    void TrackRing();
    void DtmfRead(uint8_t lineLevel);
    void CallerIdRead();
    void ApplyHook(uint8_t flags);
    void CompleteDtmf();
    void Publish();

    std::unique_ptr<BoxLink> FLink;
    TraceSink FTrace;
    StopSignal FStop;

    // Serialises the exports' requests from different threads; a request nested on the waiting thread is
    // refused before it, so it never waits on itself. The mailbox itself is guarded by FMailboxLock.
    std::mutex FLock;
    std::mutex FMailboxLock;
    std::condition_variable FReplyArrived;
    Request FRequest{};
    Reply FReply{};
    bool FRequestPending = false;
    bool FReplyReady = false;
    bool FMailboxClosed = false;  // the reader has ended: nothing will be served any more
    uint64_t FRequestSerial = 0;

    mutable std::mutex FNumberLock;
    std::string FNumber;
    bool FNumberReady = false;
    std::atomic<uint8_t> FLineLevel{0};
    std::atomic<bool> FRinging{false};
    std::atomic<bool> FWantOffHook{false};

    // Touched by the reader's own thread only.
    bool FRingLatched = false;
    bool FRingSequence = false;
    int FSilentPolls = 0;
    bool FAppliedOffHook = false;
    int FDtmfIndex = 0;
    std::optional<std::chrono::steady_clock::time_point> FDtmfTick{
        std::chrono::steady_clock::time_point{}};  // empty: just published

    mutable std::mutex FIdentityLock;
    std::string FVersion, FMakeDate, FSerial, FDeviceId;

    std::thread FThread;
};

}  // namespace halvic
