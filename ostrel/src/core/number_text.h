#pragma once

#include <cstddef>

#include "core/slot.h"

namespace ostrel::core {

// Turns the bytes after position 0 into digit characters in place, terminates the text and
// answers the position where the number starts (9 for a long caller-ID message, else 1). With no
// first byte the text there is empty.
std::size_t extractNumberInPlace(NumberBuffer& buffer);

}  // namespace ostrel::core
