// The three device I/O control requests of the CTI box's kernel driver and their blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::protocol {

constexpr std::uint32_t kDeviceType = 0x22;

constexpr std::uint32_t controlCode(std::uint32_t function, std::uint32_t method) {
    return (kDeviceType << 16) | (function << 2) | method;
}

constexpr std::uint32_t kMethodBuffered = 0;
constexpr std::uint32_t kMethodInDirect = 1;
constexpr std::uint32_t kMethodOutDirect = 2;

constexpr std::uint32_t kVendorRequestCode = controlCode(0x816, kMethodInDirect);
constexpr std::uint32_t kStatusReadCode = controlCode(0x813, kMethodOutDirect);
constexpr std::uint32_t kDescriptorReadCode = controlCode(0x811, kMethodBuffered);
static_assert(kVendorRequestCode == 0x222059);
static_assert(kStatusReadCode == 0x22204E);
static_assert(kDescriptorReadCode == 0x222044);

constexpr std::size_t kStatusReportSize = 8;
constexpr std::size_t kDescriptorMaxSize = 44;
constexpr std::uint16_t kStatusReadLength = 50;
constexpr std::uint8_t kDescriptorIndex = 2;
constexpr std::uint16_t kDescriptorRequestValue = 3;

// Vendor request codes the library sends by itself.
constexpr std::uint8_t kRequestDtmf = 13;
constexpr std::uint8_t kRequestMode = 15;
constexpr std::uint8_t kRequestPort = 16;

// Index 2 of a second-generation box reads this text.
inline const std::string kGen2Descriptor = "QDTEL Usb VER2.0";

using VendorBlock = std::array<std::uint8_t, 10>;
using StatusReport = std::array<std::uint8_t, kStatusReportSize>;
using StatusReadBlock = std::array<std::uint8_t, 8>;
using DescriptorReadBlock = std::array<std::uint8_t, 4>;

struct VendorRequest {
    std::uint8_t code = 0;
    std::uint16_t value = 0;
};

inline bool operator==(VendorRequest a, VendorRequest b) {
    return a.code == b.code && a.value == b.value;
}

inline VendorBlock makeVendorBlock(VendorRequest request) {
    // direction 0 (to the box), type 2 (vendor), recipient 2, index 0
    return {0,
            2,
            2,
            0,
            request.code,
            0,
            static_cast<std::uint8_t>(request.value & 0xFF),
            static_cast<std::uint8_t>(request.value >> 8),
            0,
            0};
}

inline std::optional<VendorRequest> parseVendorBlock(const std::uint8_t* data, std::size_t size) {
    if (size != VendorBlock().size() || data[0] != 0 || data[1] != 2 || data[2] != 2 || data[3] != 0 ||
        data[5] != 0 || data[8] != 0 || data[9] != 0) {
        return std::nullopt;
    }
    return VendorRequest{data[4], static_cast<std::uint16_t>(data[6] | (data[7] << 8))};
}

inline StatusReadBlock makeStatusReadBlock() {
    return {0, 0, 0, 0, kStatusReadLength & 0xFF, kStatusReadLength >> 8, 0, 0};
}

inline DescriptorReadBlock makeDescriptorReadBlock() {
    return {kDescriptorIndex, 0, kDescriptorRequestValue & 0xFF, kDescriptorRequestValue >> 8};
}

// A byte together with its complement in the high byte, as the box expects for checked values.
constexpr std::uint16_t withComplement(std::uint8_t byte) {
    return static_cast<std::uint16_t>(byte | ((~byte & 0xFF) << 8));
}

}  // namespace ostrel::protocol
