#pragma once

#include <cstdint>
#include <vector>

namespace halvic {

// The largest report image hidraw passes, report ID byte included (the kernel's HID buffer size).
constexpr int kMaxReportImage = 16384;

// Length of the longest output report image the descriptor declares, counting the report ID byte
// (present in the image even when the device numbers no reports); 0 when it declares no output,
// or any output report longer than kMaxReportImage.
int outputReportLength(const std::vector<uint8_t>& descriptor);

}  // namespace halvic
