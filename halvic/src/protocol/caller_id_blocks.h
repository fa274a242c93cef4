#pragma once

#include <functional>

#include "caller_id_message.h"
#include "protocol.h"

namespace halvic {

// One exchange with the box; false when the transaction itself failed.
using Transact = std::function<bool(const Request&, Reply&)>;

struct CallerIdBlocks {
    CidBuffer buffer{};
    int length = 0;  // bytes of the message that were read; nothing past them may be decoded
};

// Reads the caller-ID data message in blocks of at most six bytes (ten blocks at most).
CallerIdBlocks readCallerIdBlocks(const Transact& transact);

}  // namespace halvic
