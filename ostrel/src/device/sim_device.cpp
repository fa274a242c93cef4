/*
 * Stands in for ioctl with the simulator's framed socket protocol. open connects, sends a hello
 * frame tagged with the device name, and accepts only a one-byte answer of 1. control sends the
 * request code, the output size and the input block in one frame, and gets back a status byte
 * followed by the output bytes.
 */
#include "device/sim_device.h"

#include <algorithm>
#include <cstring>

namespace ostrel::device {
namespace {
// Generous: the simulator may share two cores with sanitizer-instrumented tests.
constexpr int kSocketTimeoutMs = 5000;
}  // namespace

std::unique_ptr<CtiDevice> SimCtiDevice::open(const std::string& socketPath, const std::string& name) {
    auto socket = protocol::WireSocket::connectTo(socketPath, kSocketTimeoutMs);
    if (!socket) {
        return nullptr;
    }
    if (!socket->sendFrame(protocol::tagged(protocol::kDeviceHello, name))) {
        return nullptr;
    }
    const auto answer = socket->receiveFrame();
    if (!answer || answer->size() != 1 || (*answer)[0] != 1) {
        return nullptr;
    }
    return std::make_unique<SimCtiDevice>(std::move(*socket));
}

bool SimCtiDevice::control(std::uint32_t code, const void* input, std::size_t inputSize, void* output,
                           std::size_t outputSize, std::size_t& returned) {
    // returned is zeroed first, so every failure reports no output.
    returned = 0;
    protocol::Bytes request;
    protocol::appendU32(request, code);
    protocol::appendU32(request, static_cast<std::uint32_t>(outputSize));
    const auto* in = static_cast<const std::uint8_t*>(input);
    request.insert(request.end(), in, in + inputSize);
    if (!socket_.sendFrame(request)) {
        return false;
    }
    const auto answer = socket_.receiveFrame();
    if (!answer || answer->empty() || (*answer)[0] != 1) {
        return false;
    }
    // Bytes beyond outputSize are dropped, so output is never overrun. An answer made only of the
    // status byte gives 0 and copies nothing.
    returned = std::min(answer->size() - 1, outputSize);
    if (returned > 0) {
        std::memcpy(output, answer->data() + 1, returned);
    }
    return true;
}

}  // namespace ostrel::device
