/*
 * Fetches the caller-ID message from the box in blocks and copies each block to its offset in one
 * buffer. Every reply names the offset of the next block, and the first reply also carries the
 * message length. The read ends on a failed or foreign reply, on the no-data code, once the next
 * offset is past the end, or after ten blocks.
 */
#include "caller_id_blocks.h"

#include <algorithm>

namespace halvic {

namespace {
constexpr int kMaxBlocks = 10;
constexpr int kFirstBlockData = 5;
constexpr int kBlockData = 6;

// Stops at the first target outside the buffer, so a stray offset cannot write past it.
void copyInto(CidBuffer& buffer, int start, const Reply& reply, int from, int count) {
    for (int i = 0; i < count; ++i) {
        const int target = start + i;
        if (target < 0 || target >= static_cast<int>(buffer.size())) {
            return;
        }
        buffer[static_cast<size_t>(target)] = reply[static_cast<size_t>(from + i)];
    }
}
}  // namespace

CallerIdBlocks readCallerIdBlocks(const Transact& transact) {
    CallerIdBlocks read;
    int offset = 0;
    int total = 0;
    int received = 0;  // bytes read without a gap from the start of the message
    int countField = kBlockData;
    for (int block = 0; block < kMaxBlocks; ++block) {
        const int start = offset;
        Reply reply{};
        if (!transact(makeRequest(cmd::kCallerId, packOffsetCount(offset, countField)), reply) ||
            !repliesTo(reply, cmd::kCallerId) || reply[1] == kNoCallerIdData) {
            break;
        }
        int n = 0;
        if (start == 0) {
            total = reply[2];
            n = kFirstBlockData;
            copyInto(read.buffer, start, reply, 3, n);
        } else {
            // Every block but the last holds six bytes; the last holds total % 6. For total 20 a
            // block at offset 17 holds six and one at 19 holds two.
            n = start < total - 1 ? kBlockData : total % kBlockData;
            copyInto(read.buffer, start, reply, 2, n);
        }
        // Received grows only while blocks follow on without a gap: with 5 bytes received, a block
        // starting at 11 leaves it at 5.
        if (start <= received) {
            received = std::max(received, start + n);
        }
        offset = reply[1];
        // The extent the read counts may run past the blocks that came in, or past the message itself.
        read.length =
            std::clamp(std::min({offset + n - 1, received, total}), 0, static_cast<int>(kCidBufferSize));
        if (offset > total - 1) {
            break;
        }
        if (offset >= total - kBlockData) {
            // Near the end the count field asks only for the remainder plus one, for total 20 that
            // is 3.
            countField = total % kBlockData + 1;
        }
    }
    return read;
}

}  // namespace halvic
