/*
 * Walks the items of a HID report descriptor to find the length of the longest output report
 * image. Global items set the report size, count and ID; push and pop save and restore all three.
 * Each Output main item adds size times count bits to the total for the current report ID. The
 * largest total, rounded up to whole bytes, plus the report ID byte, is the result.
 */
#include "report_descriptor.h"

#include <algorithm>
#include <map>

namespace halvic {

namespace {
constexpr uint8_t kLongItem = 0xFE;
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kTagOutput = 0x9;
constexpr int kTagReportSize = 0x7;
constexpr int kTagReportId = 0x8;
constexpr int kTagReportCount = 0x9;
constexpr int kTagPush = 0xA;
constexpr int kTagPop = 0xB;
// 16384 * 8 + 8 = 131080 bits, one byte more than the largest image. A capped total therefore
// still fails the final length check.
constexpr uint64_t kTooManyBits = static_cast<uint64_t>(kMaxReportImage) * 8 + 8;

struct Globals {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};
}  // namespace

int outputReportLength(const std::vector<uint8_t>& descriptor) {
    Globals globals;
    std::vector<Globals> stack;
    std::map<uint32_t, uint64_t> outputBits;
    size_t i = 0;
    while (i < descriptor.size()) {
        const uint8_t prefix = descriptor[i];
        if (prefix == kLongItem) {
            if (i + 1 >= descriptor.size()) {
                break;
            }
            // A long item's second byte is its data size, and a third header byte follows before
            // the data.
            i += 3 + descriptor[i + 1];
            continue;
        }
        // The low two prefix bits select 0, 1, 2 or 4 data bytes, read little-endian. An item that
        // runs past the end stops the walk, keeping what was counted.
        const size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        if (i + 1 + size > descriptor.size()) {
            break;
        }
        uint32_t value = 0;
        for (size_t b = 0; b < size; ++b) {
            value |= static_cast<uint32_t>(descriptor[i + 1 + b]) << (8 * b);
        }
        // For example, 0x75 0x08 is type 1, tag 7, report size 8, and 0x95 0x08 sets report count
        // 8. Then 0x91 0x02 is an output of 64 bits, so the result is 8 + 1 = 9.
        const int type = (prefix >> 2) & 0x3;
        const int tag = prefix >> 4;
        if (type == kTypeGlobal) {
            switch (tag) {
                case kTagReportSize:
                    globals.reportSize = value;
                    break;
                case kTagReportId:
                    globals.reportId = value;
                    break;
                case kTagReportCount:
                    globals.reportCount = value;
                    break;
                case kTagPush:
                    stack.push_back(globals);
                    break;
                case kTagPop:
                    // A pop without a matching push leaves the globals as they are.
                    if (!stack.empty()) {
                        globals = stack.back();
                        stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
        } else if (type == kTypeMain && tag == kTagOutput) {
            // Counted only up to just past the largest image, so that no sum of items can wrap.
            uint64_t& bits = outputBits[globals.reportId];
            bits = std::min(bits + static_cast<uint64_t>(globals.reportSize) * globals.reportCount,
                            kTooManyBits);
        }
        i += 1 + size;
    }
    uint64_t longest = 0;
    for (const auto& [id, bits] : outputBits) {
        longest = std::max(longest, (bits + 7) / 8);
    }
    // A report longer than the kernel carries cannot be written: the descriptor is not believed.
    if (longest == 0 || longest + 1 > static_cast<uint64_t>(kMaxReportImage)) {
        return 0;
    }
    return static_cast<int>(longest + 1);
}

}  // namespace halvic
