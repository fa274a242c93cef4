// One open handle of a CTI box, as the kernel driver hands it out. Closing happens on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ostrel::device {

class CtiDevice {
public:
    virtual ~CtiDevice() = default;

    // One device I/O control request; `returned` is the number of output bytes delivered.
    virtual bool control(std::uint32_t code, const void* input, std::size_t inputSize, void* output,
                         std::size_t outputSize, std::size_t& returned) = 0;
};

// Name of the device object of a slot: "QDusbCTI-" and the slot in plain decimal.
std::string deviceName(int slot);

// Opens the named device through the back end in use: the box simulator when OSTREL_SIM names its
// socket, otherwise the kernel driver's device file under /dev. Null when it cannot be opened.
std::unique_ptr<CtiDevice> openDevice(const std::string& name);

}  // namespace ostrel::device
