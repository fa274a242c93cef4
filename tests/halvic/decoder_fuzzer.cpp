// libFuzzer entry: the first bytes answer the block reader, the rest form a message for the decoder.
// Whatever the box sends, a decoded number is digits only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/caller_id_blocks.h"
#include "protocol/caller_id_message.h"

namespace {

void expectDigits(const std::string& number) {
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t used = 0;
    const auto read = halvic::readCallerIdBlocks([&](const halvic::Request&, halvic::Reply& reply) {
        if (used + reply.size() > size) {
            return false;
        }
        for (auto& b : reply) {
            b = data[used++];
        }
        return true;
    });
    expectDigits(halvic::decodeCallerId(read.buffer, read.length));
    halvic::CidBuffer message{};
    for (size_t i = 0; i < message.size() && used + i < size; ++i) {
        message[i] = data[used + i];
    }
    expectDigits(halvic::decodeCallerId(message, size > 0 ? data[0] * 2 : 0));
    return 0;
}
