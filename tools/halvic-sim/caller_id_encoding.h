#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvic::sim {

// On-hook caller-ID data messages as a box receives them from the line, checksum included.
std::vector<uint8_t> singleDataMessage(const std::string& number);
std::vector<uint8_t> multipleDataMessage(const std::string& number);

}  // namespace halvic::sim
