/*
 * Emulates one caller-ID box against the caller's clock. Each request goes through handle, which
 * logs it in hex, applies rings and deliveries whose time has come, counts down any failAfter
 * limit, and lets answer build the eight-byte reply by command code. Caller-ID bytes leave in
 * blocks through callerIdBlock and DTMF digits through dtmfBlock, each keeping its position
 * between requests. On the HID path noticeStatus compares the status with lastStatus_ and queues a
 * report that takeInput releases once its delay has passed.
 */
#include "sim_box.h"

#include <algorithm>

#include "caller_id_encoding.h"
#include "hex.h"

namespace halvic::sim {

namespace {
using namespace std::chrono_literals;
constexpr uint8_t kReplyFlag = 0x80;
constexpr uint8_t kAck = 0x79;
constexpr uint8_t kNoData = 0x65;
constexpr uint8_t kModeSwitchKey = 0x4F;
constexpr uint8_t kLevelOnHook = 0xF0;
constexpr uint8_t kLevelOffHook = 0x64;
constexpr uint8_t kHookRelay = 0x10;
// The first caller-ID block spends byte 2 on the message length, so it carries one data byte fewer
// than later blocks.
constexpr size_t kFirstBlockData = 5;
constexpr size_t kBlockData = 6;
constexpr size_t kOffsetSpan = 32;  // the request carries five bits of the offset
// A DTMF reply packs its digit count into the low three bits of byte 1 and the held count into the
// five above.
constexpr size_t kMostDtmfPerReply = 6;
constexpr size_t kMostDtmfCounted = 31;
constexpr auto kCallRing = 1000ms;
}  // namespace

SimBox::SimBox(int id, BoxKind kind) : id_(id), kind_(kind) {}

// A new series starts after the last pending ring plus `off`, so rings never overlap: at now=0,
// ring(2, 1000ms, 3000ms) queues [0,1000) and [4000,5000), and a second call before 5000 starts at
// 8000.
void SimBox::ring(int times, std::chrono::milliseconds on, std::chrono::milliseconds off,
                  Clock::time_point now) {
    Clock::time_point start = now;
    if (!rings_.empty()) {
        start = std::max(now, rings_.back().end + off);
    }
    for (int i = 0; i < times; ++i) {
        rings_.push_back({start, start + on});
        start += on + off;
    }
}

void SimBox::call(const std::string& number, NumberForm form, Clock::time_point now) {
    ring(1, kCallRing, 0ms, now);
    deliveries_.push_back({rings_.back().end, number, form});
}

void SimBox::deliver(const std::string& number, NumberForm form) {
    // A new single or multiple message replaces any unread one and restarts its offset; DTMF
    // digits add to those still held.
    switch (form) {
        case NumberForm::Single:
            callerId_ = singleDataMessage(number);
            callerIdNext_ = 0;
            break;
        case NumberForm::Multiple:
            callerId_ = multipleDataMessage(number);
            callerIdNext_ = 0;
            break;
        case NumberForm::Dtmf:
            dtmf_ += number;
            break;
    }
}

void SimBox::advance(Clock::time_point now) {
    // Due deliveries go to the back in queue order, so a later message overwrites an earlier one.
    // Dropping ended rings keeps rings_.back() the last pending ring for ring().
    auto due = std::stable_partition(deliveries_.begin(), deliveries_.end(),
                                     [now](const Delivery& d) { return d.at > now; });
    for (auto it = due; it != deliveries_.end(); ++it) {
        deliver(it->number, it->form);
    }
    deliveries_.erase(due, deliveries_.end());
    rings_.erase(std::remove_if(rings_.begin(), rings_.end(), [now](const Ring& r) { return r.end <= now; }),
                 rings_.end());
}

bool SimBox::ringing(Clock::time_point now) const {
    return std::any_of(rings_.begin(), rings_.end(),
                       [now](const Ring& r) { return r.start <= now && now < r.end; });
}

uint8_t SimBox::statusFlags(Clock::time_point now) const {
    uint8_t flags = 0;
    if (ringing(now)) {
        flags |= 0x40;
    }
    if (!callerId_.empty()) {
        flags |= 0x04;
    }
    if (dtmf_.size() > dtmfUnacknowledged_) {
        flags |= 0x08;
    }
    if (relayOffHook_) {
        flags |= kHookRelay;
    }
    if (draining_) {
        flags |= 0x02;
    }
    return flags;
}

std::optional<BoxReply> SimBox::handle(const BoxRequest& request, Clock::time_point now, bool& switched) {
    // Logged before the mute check, so the requests command also shows requests the box ignored.
    requests_.push_back(simwire::toHex(request.data(), request.size()));
    advance(now);
    // Only requests of failCode_, or all when none is set, count down. After failAfter(2) two are
    // answered, and the third finds 0 and mutes the box until setMuted(false).
    if (!failCode_ || *failCode_ == request[0]) {
        if (answersLeft_ == 0) {
            muted_ = true;
        } else if (answersLeft_ > 0) {
            --answersLeft_;
        }
    }
    if (muted_) {
        return std::nullopt;
    }
    BoxReply reply = answer(request, now, switched);
    // What the host's own request changed is no news to it.
    lastStatus_ = status(now);
    // Garbling alters only the reply code, after the status was recorded, so the box's state
    // changes as for a normal answer.
    if (garbled_) {
        reply[0] ^= 0x40;
    }
    return reply;
}

BoxReply SimBox::answer(const BoxRequest& request, Clock::time_point now, bool& switched) {
    const uint8_t code = request[0];
    BoxReply reply{static_cast<uint8_t>(code | kReplyFlag)};
    switch (code) {
        case 1:
            return callerIdBlock(request[1]);
        case 2:
            return dtmfBlock(request[1] >> 3);
        case 3:
            reply[1] = kAck;
            break;
        case 4:
            relayOffHook_ = (request[1] & kHookRelay) != 0;
            break;
        case 6: {
            // e.g. id 3 gives 1003 = 0x03EB, so byte 4 is 0x03 and byte 6 is 0xEB.
            const int serial = 1000 + id_;
            reply[4] = static_cast<uint8_t>(serial >> 8);
            reply[6] = static_cast<uint8_t>(serial & 0xFF);
            break;
        }
        case 7:
            return statusReport(now);
        case 8:
            // Version 01.07, made 2026-12-12; version bytes and the year come inverted.
            reply[1] = static_cast<uint8_t>(~0x01);
            reply[2] = static_cast<uint8_t>(~0x07);
            reply[4] = static_cast<uint8_t>(~0x26);
            reply[5] = 0x12;
            reply[6] = 0x12;
            break;
        case 9:
            // The kind swaps only when the key is in byte 1; `switched` tells the caller to
            // present the box anew.
            if (request[1] == kModeSwitchKey) {
                kind_ = kind_ == BoxKind::Hid ? BoxKind::Ez : BoxKind::Hid;
                switched = true;
            }
            break;
        default:
            break;
    }
    return reply;
}

SimBox::Status SimBox::status(Clock::time_point now) const {
    return {(lineOffHook_ || relayOffHook_) ? kLevelOffHook : kLevelOnHook, statusFlags(now)};
}

BoxReply SimBox::statusReport(Clock::time_point now) {
    lastStatus_ = status(now);
    BoxReply reply{static_cast<uint8_t>(7 | kReplyFlag), kAck};
    reply[6] = lastStatus_->first;
    reply[7] = lastStatus_->second;
    return reply;
}

void SimBox::queueInput(const BoxReply& report, Clock::time_point now) {
    // The delay is looked up by the request code, with the reply flag cleared; reports leave in
    // queue order, so a short delay can wait behind an earlier long one.
    inputReports_.push_back({now + delayFor(static_cast<uint8_t>(report[0] & ~kReplyFlag)), report});
}

std::optional<BoxReply> SimBox::takeInput(Clock::time_point now) {
    if (inputReports_.empty() || inputReports_.front().due > now) {
        return std::nullopt;
    }
    const BoxReply report = inputReports_.front().report;
    inputReports_.pop_front();
    return report;
}

void SimBox::noticeStatus(Clock::time_point now) {
    // Ez and muted boxes never push reports; the first call only records the status, since
    // lastStatus_ starts empty.
    if (kind_ != BoxKind::Hid || muted_) {
        return;
    }
    advance(now);
    if (lastStatus_ && *lastStatus_ != status(now)) {
        queueInput(statusReport(now), now);
    }
    lastStatus_ = status(now);
}

// Answers from the offset the host asks for. The request carries only its low five bits: when they match the
// offset the last block announced, that is the one meant, which is how messages past 32 bytes are reached.
BoxReply SimBox::callerIdBlock(uint8_t offsetAndCount) {
    BoxReply reply{static_cast<uint8_t>(1 | kReplyFlag)};
    if (callerId_.empty()) {
        reply[1] = kNoData;
        return reply;
    }
    const size_t total = callerId_.size();
    size_t start = offsetAndCount >> 3;
    // With a 40-byte message, blocks announce 5, 11, 17, 23, 29 and 35. The host can send only 35
    // % 32 = 3, which matches, so bytes 35–39 follow and the message is cleared.
    if (start == callerIdNext_ % kOffsetSpan) {
        start = callerIdNext_;
    }
    size_t from = 2;
    size_t size = kBlockData;
    if (start == 0) {
        reply[2] = static_cast<uint8_t>(total);
        from = 3;
        size = kFirstBlockData;
    }
    for (size_t i = 0; i < size && start + i < total; ++i) {
        reply[from + i] = callerId_[start + i];
    }
    callerIdNext_ = std::min(start + size, total);
    reply[1] = static_cast<uint8_t>(callerIdNext_);
    if (callerIdNext_ >= total) {
        callerId_.clear();
        callerIdNext_ = 0;
    }
    return reply;
}

BoxReply SimBox::dtmfBlock(int acknowledged) {
    // The host echoes how many characters it took from the last reply; anything else repeats that reply.
    if (static_cast<size_t>(acknowledged) == dtmfUnacknowledged_) {
        dtmf_.erase(0, dtmfUnacknowledged_);
        dtmfUnacknowledged_ = 0;
    }
    // Example with "1234567": acknowledging 0 with none outstanding sends six digits and byte 1 =
    // 7<<3|6 = 0x3E, and echoing 6 then drops them and sends "7".
    const size_t count = std::min(dtmf_.size(), kMostDtmfPerReply);
    const size_t held = std::min(dtmf_.size(), kMostDtmfCounted);
    BoxReply reply{static_cast<uint8_t>(2 | kReplyFlag), static_cast<uint8_t>(held << 3 | count)};
    for (size_t i = 0; i < count; ++i) {
        reply[2 + i] = static_cast<uint8_t>(dtmf_[i]);
    }
    dtmfUnacknowledged_ = count;
    return reply;
}

}  // namespace halvic::sim
