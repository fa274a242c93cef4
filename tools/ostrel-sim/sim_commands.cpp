/*
 * Parses typed simulator commands and applies them to the box at a slot, turning every outcome
 * into a CommandResult holding a flag and the text to print. runCommand validates the slot first,
 * then each command's argument, and only then runs the action through SimBoxes::with, so it
 * happens under the boxes' lock. A slot with no box becomes a failure that names the slot.
 */
#include "sim_commands.h"

#include <cstdio>
#include <optional>
#include <sstream>

namespace ostrel::sim {
namespace {

std::optional<long> parseNumber(const std::string& text, long low, long high) {
    try {
        std::size_t used = 0;
        // Base 0 lets stol read decimal, "0x" hex and leading-zero octal. `used` must reach the
        // end, so trailing text such as "12abc" is refused. stol throws when there are no digits
        // or the value is out of range, and the catch turns that into nullopt.
        const long value = std::stol(text, &used, 0);
        if (used != text.size() || value < low || value > high) {
            return std::nullopt;
        }
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<protocol::Bytes> parseHex(const std::string& text) {
    if (text.empty() || text.size() % 2 != 0) {
        return std::nullopt;
    }
    protocol::Bytes bytes;
    // Each character pair is read as one hex byte through the "0x" prefix: "1f40" gives the bytes
    // 0x1f and 0x40. An odd length was already refused above.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto value = parseNumber("0x" + text.substr(i, 2), 0, 0xFF);
        if (!value) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return bytes;
}

CommandResult failure(const std::string& text) {
    return {false, text};
}
CommandResult success(const std::string& text = {}) {
    return {true, text};
}

CommandResult onBox(SimBoxes& boxes, int slot, const std::function<void(SimBox&)>& action) {
    return boxes.with(slot, action) ? success() : failure("no box at slot " + std::to_string(slot));
}

std::string formatRequests(const std::vector<protocol::VendorRequest>& requests) {
    std::string text;
    for (const auto& request : requests) {
        char line[32];
        std::snprintf(line, sizeof(line), "0x%02x 0x%04x\n", request.code, request.value);
        text += line;
    }
    return text;
}

}  // namespace

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

CommandResult runCommand(SimBoxes& boxes, const std::vector<std::string>& words) {
    if (words.size() < 2) {
        return failure("usage: COMMAND SLOT [ARGUMENT]");
    }
    const std::string& command = words[0];
    // Since parseNumber takes any base, "0x10" names slot 16. The range matches kSlotCount, which
    // is 128.
    const auto slotValue = parseNumber(words[1], 0, kSlotCount - 1);
    if (!slotValue) {
        return failure("slot must be 0 to 127: " + words[1]);
    }
    const int slot = static_cast<int>(*slotValue);
    const std::string argument = words.size() > 2 ? words[2] : std::string();

    if (command == "attach") {
        if (argument != "gen1" && argument != "gen2") {
            return failure("attach SLOT gen1|gen2");
        }
        boxes.attach(slot, argument == "gen1" ? Generation::First : Generation::Second);
        return success();
    }
    if (command == "detach") {
        return boxes.detach(slot) ? success() : failure("no box at slot " + std::to_string(slot));
    }
    if (command == "ring") {
        // With no argument the line rings for three polls. An explicit count must be 1 to 10000.
        const auto polls = argument.empty() ? std::optional<long>(3) : parseNumber(argument, 1, 10000);
        if (!polls) {
            return failure("ring SLOT [POLLS]");
        }
        return onBox(boxes, slot, [&](SimBox& box) { box.ring(static_cast<int>(*polls)); });
    }
    if (command == "dtmf") {
        // Only digits, '*' and '#' pass, so every character handed to box.dtmf is one that
        // dtmfCode gives a nonzero code.
        if (argument.empty() || argument.find_first_not_of("0123456789*#") != std::string::npos) {
            return failure("dtmf SLOT DIGITS (0-9, * and #)");
        }
        return onBox(boxes, slot, [&](SimBox& box) { box.dtmf(argument); });
    }
    if (command == "cid") {
        const auto message = parseHex(argument);
        if (!message) {
            return failure("cid SLOT HEX");
        }
        return onBox(boxes, slot, [&](SimBox& box) { box.callerId(*message); });
    }
    if (command == "report") {
        const auto bytes = parseHex(argument);
        // The hex must decode to exactly kStatusReportSize bytes, so the copy fills the whole
        // report.
        if (!bytes || bytes->size() != protocol::kStatusReportSize) {
            return failure("report SLOT HEX (eight bytes)");
        }
        protocol::StatusReport report{};
        std::copy(bytes->begin(), bytes->end(), report.begin());
        return onBox(boxes, slot, [&](SimBox& box) { box.queueReport(report); });
    }
    if (command == "fail") {
        // -1 is allowed so that failAfter(-1) stops the failures. 0 makes the very next request
        // fail.
        const auto count = parseNumber(argument, -1, 1000000);
        if (!count) {
            return failure("fail SLOT N (-1 ends the failures)");
        }
        return onBox(boxes, slot, [&](SimBox& box) { box.failAfter(static_cast<int>(*count)); });
    }
    if (command == "requests") {
        std::string text;
        // text is filled only inside the action, under the lock. When there is no box, the failure
        // result with its message is passed on unchanged.
        const CommandResult result =
            onBox(boxes, slot, [&](SimBox& box) { text = formatRequests(box.requests()); });
        return result.ok ? success(text) : result;
    }
    return failure("unknown command: " + command);
}

}  // namespace ostrel::sim
