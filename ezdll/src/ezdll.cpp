/*
 * Implements the Ezdll box API by sending each call as a text line to a line server over the
 * socket whose path socketPathFromEnvironment gives. Opening asks the server whether the index is
 * present and returns a heap handle holding only the index. Transfers hex-encode the eight request
 * bytes and accept only a reply of exactly eight bytes.
 */
#include "ezdll/ezdll.h"

#include <chrono>
#include <cstring>
#include <string>

#include "hex.h"
#include "line_client.h"

namespace {
using namespace std::chrono_literals;
// Longer than a request's 2000 ms, so that a box answering late is answered late, not failed.
constexpr auto kAnswerWait = 3000ms;
constexpr int32_t kLastIndex = 20;
constexpr size_t kTransmitSize = 8;
constexpr size_t kReplySize = 8;
constexpr size_t kReceiveSize = 64;

struct OpenDevice {
    int32_t index;
};

// Every call makes its own short connection, so reader threads never share one.
std::optional<std::string> ask(const std::string& line) {
    const std::string path = halvic::simwire::socketPathFromEnvironment();
    // With no socket path every call fails: opening returns null and transfers return 0.
    if (path.empty()) {
        return std::nullopt;
    }
    halvic::simwire::LineClient link(path);
    return halvic::simwire::okPayload(link.request(line, kAnswerWait));
}

bool validIndex(int32_t index) {
    return index >= 0 && index <= kLastIndex;
}
}  // namespace

extern "C" {

EZHANDLE EZDLL_CALL EZOpenDevice(int32_t Index) {
    if (!validIndex(Index) || ask("EZOPEN " + std::to_string(Index)) != "1") {
        return nullptr;
    }
    return new OpenDevice{Index};
}

int32_t EZDLL_CALL EZCloseDevice(EZHANDLE Handle) {
    if (Handle == nullptr) {
        return 0;
    }
    delete static_cast<OpenDevice*>(Handle);
    return 1;
}

int32_t EZDLL_CALL EZDevTransferWrite(int32_t Index, const uint8_t* Transmit, uint8_t* Receive) {
    if (!validIndex(Index) || Transmit == nullptr || Receive == nullptr) {
        return 0;
    }
    const auto payload =
        ask("EZ " + std::to_string(Index) + " " + halvic::simwire::toHex(Transmit, kTransmitSize));
    const auto reply = payload ? halvic::simwire::fromHex(*payload) : std::nullopt;
    if (!reply || reply->size() != kReplySize) {
        return 0;
    }
    // The 64-byte receive area is zeroed, then only its first eight bytes take the reply.
    std::memset(Receive, 0, kReceiveSize);
    std::memcpy(Receive, reply->data(), kReplySize);
    return 1;
}
}
