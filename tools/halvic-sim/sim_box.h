#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace halvic::sim {

using Clock = std::chrono::steady_clock;
using BoxRequest = std::array<uint8_t, 4>;
using BoxReply = std::array<uint8_t, 8>;

enum class BoxKind { Hid, Ez };
enum class NumberForm { Single, Multiple, Dtmf };

// One emulated caller-ID box: answers the nine commands from its line, ring and caller-ID state.
class SimBox {
public:
    SimBox(int id, BoxKind kind);

    int id() const { return id_; }
    BoxKind kind() const { return kind_; }
    int ezIndex() const { return ezIndex_; }
    void setEzIndex(int index) { ezIndex_ = index; }

    // The reply, or nothing when the box does not answer. `switched` is set when the box now presents
    // itself the other way.
    std::optional<BoxReply> handle(const BoxRequest& request, Clock::time_point now, bool& switched);

    void ring(int times, std::chrono::milliseconds on, std::chrono::milliseconds off, Clock::time_point now);
    // Rings once and then holds the number in the given form.
    void call(const std::string& number, NumberForm form, Clock::time_point now);
    void deliver(const std::string& number, NumberForm form);
    void addDtmf(const std::string& digits) { dtmf_ += digits; }
    void setLineOffHook(bool offHook) { lineOffHook_ = offHook; }
    // Answering again also lifts a limit set by failAfter.
    void setMuted(bool muted) {
        muted_ = muted;
        if (!muted) {
            answersLeft_ = -1;
        }
    }
    void setGarbled(bool garbled) { garbled_ = garbled; }
    // A box stuck reporting old caller-ID data (status flag 0x02) that it never hands out.
    void setDraining(bool draining) { draining_ = draining; }
    // Stops answering after `requests` more requests; counting only those of `code` when one is given.
    void failAfter(int requests, std::optional<uint8_t> code = std::nullopt) {
        answersLeft_ = requests;
        failCode_ = code;
    }
    // Replies (to command `code` only, when one is given) come this much later.
    void setDelay(std::chrono::milliseconds delay, std::optional<uint8_t> code = std::nullopt) {
        delay_ = delay;
        delayCode_ = code;
    }
    std::chrono::milliseconds delayFor(uint8_t code) const {
        return !delayCode_ || *delayCode_ == code ? delay_ : std::chrono::milliseconds(0);
    }

    const std::vector<std::string>& requests() const { return requests_; }

    // HID path: a reply or status report becomes readable once the delay for its code has passed.
    void queueInput(const BoxReply& report, Clock::time_point now);
    std::optional<BoxReply> takeInput(Clock::time_point now);
    // HID path: sends a status report when line level or flags changed, other than by the host's own
    // requests, since the host last heard them.
    void noticeStatus(Clock::time_point now);

private:
    struct Ring {
        Clock::time_point start, end;
    };
    struct Delivery {
        Clock::time_point at;
        std::string number;
        NumberForm form;
    };
    using Status = std::pair<uint8_t, uint8_t>;  // line level, flags
    struct InputReport {
        Clock::time_point due;
        BoxReply report;
    };

    void advance(Clock::time_point now);
    bool ringing(Clock::time_point now) const;
    uint8_t statusFlags(Clock::time_point now) const;
    Status status(Clock::time_point now) const;
    BoxReply statusReport(Clock::time_point now);
    BoxReply answer(const BoxRequest& request, Clock::time_point now, bool& switched);
    BoxReply callerIdBlock(uint8_t offsetAndCount);
    BoxReply dtmfBlock(int acknowledged);

    int id_;
    BoxKind kind_;
    int ezIndex_ = -1;
    bool lineOffHook_ = false;
    bool relayOffHook_ = false;
    bool muted_ = false;
    bool garbled_ = false;
    bool draining_ = false;
    int answersLeft_ = -1;  // -1: no limit
    std::optional<uint8_t> failCode_;
    std::chrono::milliseconds delay_{0};
    std::optional<uint8_t> delayCode_;
    std::optional<Status> lastStatus_;  // as the host last heard it
    std::vector<Ring> rings_;
    std::vector<Delivery> deliveries_;
    std::vector<uint8_t> callerId_;
    size_t callerIdNext_ = 0;  // the offset the last block announced
    std::string dtmf_;
    size_t dtmfUnacknowledged_ = 0;
    std::vector<std::string> requests_;
    std::deque<InputReport> inputReports_;
};

}  // namespace halvic::sim
