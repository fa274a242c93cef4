// Arbitrary bytes into the decoder and the block reader: no read outside the buffer, digits only.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "protocol/caller_id_blocks.h"
#include "protocol/caller_id_message.h"

namespace halvic {
namespace {

// True for an empty string too, since all_of over no characters holds.
bool onlyDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(DecoderFuzz, RandomMessages) {
    // A fixed seed makes any failing round repeat on the next run.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    // Lengths reach below zero and past the buffer's end, so out-of-range read extents are
    // exercised.
    std::uniform_int_distribution<int> length(-10, 400);
    for (int round = 0; round < 20000; ++round) {
        CidBuffer buffer{};
        for (auto& b : buffer) {
            b = static_cast<uint8_t>(byte(random));
        }
        // Most rounds take one of the two real layouts so the walks get exercised.
        if (round % 3 != 0) {
            buffer[0] = round % 3 == 1 ? 0x04 : 0x80;
        }
        const std::string number = decodeCallerId(buffer, length(random));
        ASSERT_TRUE(onlyDigits(number)) << number;
        // A byte renders its low four bits, at most 15, so it gives at most two digits; hence
        // twice the buffer size.
        ASSERT_LE(number.size(), 2 * kCidBufferSize);
    }
}

TEST(DecoderFuzz, RandomBoxReplies) {
    std::mt19937 random(7721);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        int exchanges = 0;
        const auto read = readCallerIdBlocks([&](const Request&, Reply& reply) {
            ++exchanges;
            for (auto& b : reply) {
                b = static_cast<uint8_t>(byte(random));
            }
            // About 200 in 256 replies start with 0x81 and about 250 in 256 exchanges succeed, so
            // both leading bytes and both outcomes come up often.
            if (byte(random) < 200) {
                reply[0] = 0x81;
            }
            return byte(random) < 250;
        });
        // However the box answers, the reader makes at most ten exchanges and reports a length
        // from -1 to the buffer size.
        ASSERT_LE(exchanges, 10);
        ASSERT_GE(read.length, -1);
        ASSERT_LE(read.length, static_cast<int>(kCidBufferSize));
        ASSERT_TRUE(onlyDigits(decodeCallerId(read.buffer, read.length)));
    }
}

}  // namespace
}  // namespace halvic
