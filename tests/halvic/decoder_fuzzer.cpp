// libFuzzer entry: the first bytes answer the block reader, the rest form a message for the decoder.
#include <cstddef>
#include <cstdint>

#include "protocol/caller_id_blocks.h"
#include "protocol/caller_id_message.h"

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
    halvic::decodeCallerId(read.buffer, read.length);
    halvic::CidBuffer message{};
    for (size_t i = 0; i < message.size() && used + i < size; ++i) {
        message[i] = data[used + i];
    }
    halvic::decodeCallerId(message, size > 0 ? data[0] * 2 : 0);
    return 0;
}
