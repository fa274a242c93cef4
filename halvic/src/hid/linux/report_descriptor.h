#pragma once

#include <cstdint>
#include <vector>

namespace halvic {

// Length of the longest output report image the descriptor declares, counting the report ID byte
// (present in the image even when the device numbers no reports); 0 when it declares no output.
int outputReportLength(const std::vector<uint8_t>& descriptor);

}  // namespace halvic
