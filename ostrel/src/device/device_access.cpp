/*
 * Carries out box operations through openDevice and CtiDevice::control. Each slot-level function
 * opens its own handle, sends vendor requests or reads the status report or the descriptor, and
 * releases the handle when it leaves scope.
 */
#include "device/device_access.h"

#include <array>

namespace ostrel::device {

namespace p = protocol;

bool probeDevice(int slot) {
    return openDevice(deviceName(slot)) != nullptr;
}

bool sendVendorRequest(CtiDevice& device, p::VendorRequest request) {
    const p::VendorBlock block = p::makeVendorBlock(request);
    std::size_t returned = 0;
    return device.control(p::kVendorRequestCode, block.data(), block.size(), nullptr, 0, returned);
}

std::optional<p::StatusReport> readStatus(CtiDevice& device) {
    const p::StatusReadBlock block = p::makeStatusReadBlock();
    p::StatusReport report{};
    std::size_t returned = 0;
    // A short read counts as a failure, so callers never see a partly filled report.
    if (!device.control(p::kStatusReadCode, block.data(), block.size(), report.data(), report.size(),
                        returned) ||
        returned != report.size()) {
        return std::nullopt;
    }
    return report;
}

bool vendorRequest(int slot, p::VendorRequest request) {
    const auto device = openDevice(deviceName(slot));
    return device && sendVendorRequest(*device, request);
}

std::optional<p::StatusReport> readStatus(int slot) {
    const auto device = openDevice(deviceName(slot));
    if (!device) {
        return std::nullopt;
    }
    return readStatus(*device);
}

int boxGeneration(int slot) {
    const auto device = openDevice(deviceName(slot));
    if (!device) {
        return 0;
    }
    const p::DescriptorReadBlock block = p::makeDescriptorReadBlock();
    std::array<std::uint8_t, p::kDescriptorMaxSize> descriptor{};
    std::size_t returned = 0;
    if (!device->control(p::kDescriptorReadCode, block.data(), block.size(), descriptor.data(),
                         descriptor.size(), returned)) {
        return 0;
    }
    // Low bytes of the first sixteen UTF-16 characters, which follow the two header bytes.
    for (std::size_t i = 0; i < p::kGen2Descriptor.size(); ++i) {
        // Character i is compared at byte 2 + 2 * i, so character 3 is at byte 8. A descriptor
        // that ends before every character has been checked counts as first generation.
        const std::size_t at = 2 + 2 * i;
        if (at >= returned || descriptor[at] != static_cast<std::uint8_t>(p::kGen2Descriptor[i])) {
            return 1;
        }
    }
    return 2;
}

bool sendModeRequests(int slot, int generation, int mode) {
    // Only the low three bits of mode are used.
    const auto m = static_cast<std::uint8_t>(mode & 7);
    if (generation == 2) {
        return vendorRequest(slot, {p::kRequestMode, p::withComplement(m)});
    }
    if (const auto device = openDevice(deviceName(slot))) {
        // The first-generation value adds the mode in the high byte to 0x2080: mode 3 gives 0x2080
        // + 0x0300 = 0x2380.
        sendVendorRequest(*device, {p::kRequestMode, static_cast<std::uint16_t>(0x2080 + m * 256)});
        sendVendorRequest(*device, {p::kRequestPort, 0x04E0});
    }
    return true;
}

}  // namespace ostrel::device
