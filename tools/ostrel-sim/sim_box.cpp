/*
 * Simulates one box by queueing scripted status reports for rings, DTMF digits and caller ID in
 * script_, which status reads consume one per poll. control() dispatches on the request code:
 * vendor requests are recorded, status reads pop the script, and descriptor reads return a string
 * descriptor. The generation picks which report bytes carry each event, and failAfter_ can make
 * requests fail once a count runs out.
 */
#include "sim_box.h"

#include <algorithm>
#include <iostream>

namespace ostrel::sim {

namespace p = protocol;

// '1' to '9' map to 1 to 9, '0' to 10, '*' to 11, '#' to 12, and any other character to 0.
std::uint8_t dtmfCode(char character) {
    if (character >= '1' && character <= '9') {
        return static_cast<std::uint8_t>(character - '0');
    }
    switch (character) {
        case '0':
            return 10;
        case '*':
            return 11;
        case '#':
            return 12;
        default:
            return 0;
    }
}

// Queues one ringing report per poll, then an all-zero report that ends the ring; the generation
// decides which byte carries the ringing value.
void SimBox::ring(int polls) {
    p::StatusReport ringing{};
    if (generation_ == Generation::Second) {
        ringing[0] = 0x40;
    } else {
        ringing[6] = 0x02;
    }
    for (int i = 0; i < polls; ++i) {
        script_.push_back(ringing);
    }
    script_.push_back({});
}

void SimBox::dtmf(const std::string& digits) {
    for (const char character : digits) {
        p::StatusReport pressed{};
        pressed[7] = dtmfCode(character);
        p::StatusReport released{};
        // A first-generation box reports each key press twice and then a release with byte 7 set;
        // a second-generation box reports the press once and then an all-zero report. So "1" gives
        // three reports on first generation and two on second.
        if (generation_ == Generation::First) {
            script_.push_back(pressed);
            released[7] = 0x40;
        }
        script_.push_back(pressed);
        script_.push_back(released);
    }
}

void SimBox::callerId(const p::Bytes& message) {
    for (std::size_t position = 0; position < message.size(); ++position) {
        p::StatusReport report{};
        report[1] = 1;
        // Byte 2 holds the byte's position, capped at 255, and byte 3 holds the message byte; an
        // all-zero report follows the last byte.
        report[2] = static_cast<std::uint8_t>(std::min<std::size_t>(position, 0xFF));
        report[3] = message[position];
        script_.push_back(report);
    }
    script_.push_back({});
}

// A negative count never fails and zero always fails. With a positive count, for example 2, the
// first two calls succeed and every call after them fails.
bool SimBox::failing() {
    if (failAfter_ < 0) {
        return false;
    }
    if (failAfter_ == 0) {
        return true;
    }
    --failAfter_;
    return false;
}

p::StatusReport SimBox::nextReport() {
    if (script_.empty()) {
        // An empty script reads as an all-zero report.
        return {};
    }
    const p::StatusReport report = script_.front();
    script_.pop_front();
    return report;
}

p::Bytes SimBox::descriptor() const {
    const std::string text = generation_ == Generation::Second ? p::kGen2Descriptor : "QDTEL Usb VER1.0";
    // String descriptor layout: total length 2 + 2n, type 3, then each character as a low byte
    // followed by a zero high byte.
    p::Bytes bytes{static_cast<std::uint8_t>(2 + 2 * text.size()), 3};
    for (const char character : text) {
        bytes.push_back(static_cast<std::uint8_t>(character));
        bytes.push_back(0);
    }
    return bytes;
}

bool SimBox::control(std::uint32_t code, const p::Bytes& input, std::size_t outputSize, p::Bytes& output) {
    output.clear();
    if (code == p::kVendorRequestCode) {
        const auto request = p::parseVendorBlock(input.data(), input.size());
        if (!request) {
            std::cerr << "ostrel-sim: malformed vendor request block\n";
            return false;
        }
        // Recorded before the failure check, so REQUESTS also lists requests that failed.
        requests_.push_back(*request);
        return !failing();
    }
    if (code == p::kStatusReadCode) {
        const p::StatusReadBlock expected = p::makeStatusReadBlock();
        if (!std::equal(input.begin(), input.end(), expected.begin(), expected.end()) ||
            outputSize < p::kStatusReportSize || failing()) {
            return false;
        }
        const p::StatusReport report = nextReport();
        output.assign(report.begin(), report.end());
        return true;
    }
    if (code == p::kDescriptorReadCode) {
        const p::DescriptorReadBlock expected = p::makeDescriptorReadBlock();
        if (!std::equal(input.begin(), input.end(), expected.begin(), expected.end()) || failing()) {
            return false;
        }
        output = descriptor();
        // A short output buffer receives only the leading bytes of the descriptor.
        output.resize(std::min(output.size(), outputSize));
        return true;
    }
    return false;
}

}  // namespace ostrel::sim
