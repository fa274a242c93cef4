// One emulated CTI box: the status reports it will deliver, its descriptor, and the vendor
// requests it has received.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ostrel/protocol/cti_requests.h"
#include "ostrel/protocol/sim_wire.h"

namespace ostrel::sim {

enum class Generation { First = 1, Second = 2 };

// Digit code of a DTMF character: 1..9, 10 for "0", 11 for "*", 12 for "#"; 0 for anything else.
std::uint8_t dtmfCode(char character);

class SimBox {
public:
    explicit SimBox(Generation generation) : generation_(generation) {}

    Generation generation() const { return generation_; }

    // The line rings for `polls` status reports, then one quiet report follows.
    void ring(int polls);
    // Each digit as the box reports a key press (a first-generation box repeats it, then releases).
    void dtmf(const std::string& digits);
    // A caller-ID data message, one byte per report at its position, then the end of the message.
    void callerId(const protocol::Bytes& message);
    void queueReport(const protocol::StatusReport& report) { script_.push_back(report); }
    // Answers `requests` more requests, then fails every request; negative: never fails.
    void failAfter(int requests) { failAfter_ = requests; }

    // Driver side: one handle opened or closed, one request of the given control code.
    void opened() {
        ++opens_;
        ++openHandles_;
    }
    void closed() { --openHandles_; }
    bool control(std::uint32_t code, const protocol::Bytes& input, std::size_t outputSize,
                 protocol::Bytes& output);

    const std::vector<protocol::VendorRequest>& requests() const { return requests_; }
    int opens() const { return opens_; }
    int openHandles() const { return openHandles_; }
    std::size_t pendingReports() const { return script_.size(); }

private:
    bool failing();
    protocol::StatusReport nextReport();
    protocol::Bytes descriptor() const;

    Generation generation_;
    std::deque<protocol::StatusReport> script_;
    std::vector<protocol::VendorRequest> requests_;
    int failAfter_ = -1;
    int opens_ = 0;
    int openHandles_ = 0;
};

}  // namespace ostrel::sim
