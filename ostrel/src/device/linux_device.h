// Back end of the kernel driver: device files that take the three requests as ioctl calls.
#pragma once

#include "device/cti_device.h"

namespace ostrel::device {

// What the driver's ioctl takes: the input block and the output buffer of one request.
struct CtiIoctlArgument {
    const void* input;
    std::uint32_t inputSize;
    void* output;
    std::uint32_t outputSize;
    std::uint32_t returned;
};

class LinuxCtiDevice final : public CtiDevice {
public:
    // Opens `directory`/`name` for writing; the file must exist already.
    static std::unique_ptr<CtiDevice> open(const std::string& directory, const std::string& name);

    explicit LinuxCtiDevice(int fd) : fd_(fd) {}
    ~LinuxCtiDevice() override;
    LinuxCtiDevice(const LinuxCtiDevice&) = delete;
    LinuxCtiDevice& operator=(const LinuxCtiDevice&) = delete;

    bool control(std::uint32_t code, const void* input, std::size_t inputSize, void* output,
                 std::size_t outputSize, std::size_t& returned) override;

private:
    int fd_;
};

}  // namespace ostrel::device
