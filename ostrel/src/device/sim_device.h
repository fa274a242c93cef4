// Back end of the box simulator: one socket connection per open handle.
#pragma once

#include "device/cti_device.h"
#include "ostrel/protocol/sim_wire.h"

namespace ostrel::device {

class SimCtiDevice final : public CtiDevice {
public:
    static std::unique_ptr<CtiDevice> open(const std::string& socketPath, const std::string& name);

    explicit SimCtiDevice(protocol::WireSocket socket) : socket_(std::move(socket)) {}

    bool control(std::uint32_t code, const void* input, std::size_t inputSize, void* output,
                 std::size_t outputSize, std::size_t& returned) override;

private:
    protocol::WireSocket socket_;
};

}  // namespace ostrel::device
