// Framing between the simulator back end and the box simulator over a Unix domain socket.
//
// Every message is a frame: a 32-bit little-endian length followed by that many bytes.
// A device connection starts with 'D' + device name and is answered with one status byte;
// each request is then [u32 control code][u32 output size][input bytes], answered with
// [u8 ok][output bytes]. Closing the connection closes the device.
// A control connection sends one frame 'C' + command text and gets [u8 ok][reply text].
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::protocol {

using Bytes = std::vector<std::uint8_t>;

constexpr char kDeviceHello = 'D';
constexpr char kControlHello = 'C';
constexpr std::uint32_t kMaxFrame = 64 * 1024;

// A tag byte followed by the bytes or characters of `rest`.
template <typename Range>
Bytes tagged(std::uint8_t tag, const Range& rest) {
    Bytes bytes(1 + rest.size());
    bytes[0] = tag;
    std::copy(rest.begin(), rest.end(), bytes.begin() + 1);
    return bytes;
}

inline void appendU32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

inline std::uint32_t readU32(const std::uint8_t* data) {
    return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
}

// Owns a connected socket descriptor.
class WireSocket {
public:
    WireSocket() = default;
    explicit WireSocket(int fd) : fd_(fd) {}
    ~WireSocket();
    WireSocket(WireSocket&& other) noexcept;
    WireSocket& operator=(WireSocket&& other) noexcept;
    WireSocket(const WireSocket&) = delete;
    WireSocket& operator=(const WireSocket&) = delete;

    // Connects to a listening socket; the timeout bounds every later send and receive.
    static std::optional<WireSocket> connectTo(const std::string& path, int timeoutMs);

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Gives up ownership without closing.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    bool sendFrame(const Bytes& payload);
    std::optional<Bytes> receiveFrame();

private:
    int fd_ = -1;
};

}  // namespace ostrel::protocol
