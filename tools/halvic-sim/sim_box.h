#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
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
    void failAfter(int reports) { answersLeft_ = reports; }

    const std::vector<std::string>& requests() const { return requests_; }
    // Input reports waiting to be read on the HID path.
    std::deque<BoxReply>& inputReports() { return inputReports_; }

private:
    struct Ring {
        Clock::time_point start, end;
    };
    struct Delivery {
        Clock::time_point at;
        std::string number;
        NumberForm form;
    };

    void advance(Clock::time_point now);
    bool ringing(Clock::time_point now) const;
    uint8_t statusFlags(Clock::time_point now) const;
    BoxReply answer(const BoxRequest& request, Clock::time_point now, bool& switched);
    BoxReply callerIdBlock();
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
    std::vector<Ring> rings_;
    std::vector<Delivery> deliveries_;
    std::vector<uint8_t> callerId_;
    size_t callerIdCursor_ = 0;
    std::string dtmf_;
    size_t dtmfUnacknowledged_ = 0;
    std::vector<std::string> requests_;
    std::deque<BoxReply> inputReports_;
};

}  // namespace halvic::sim
