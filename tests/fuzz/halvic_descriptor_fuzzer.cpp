// The report descriptor a HID box's driver publishes in sysfs, read to size the output reports. Whatever it
// declares, the length is one the reader can allocate and write: none, or a report ID byte and at most the
// largest report a HID device can carry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int length = halvic::outputReportLength(std::vector<uint8_t>(data, data + size));
    if (length < 0 || length == 1 || length > halvic::kMaxReportImage)
        std::abort();
    return 0;
}
