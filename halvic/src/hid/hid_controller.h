#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halvic {

// Report images start with the report ID byte, as the box protocol counts its bytes.
using ReportImage = std::vector<uint8_t>;

struct HidDeviceInfo {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// One open HID device with a single transfer in flight at a time.
class HidDevice {
public:
    virtual ~HidDevice() = default;

    virtual const HidDeviceInfo& info() const = 0;
    // Length of an output report image including the report ID byte.
    virtual int outputReportLength() const = 0;

    // False when the transfer cannot be started.
    virtual bool beginWrite(const ReportImage& report) = 0;
    virtual bool beginRead(size_t length) = 0;
    // Waits up to `slice` for the transfer in flight; true once it has completed.
    virtual bool waitPending(std::chrono::milliseconds slice) = 0;
    // The image of the completed read, `length` bytes, report ID first.
    virtual ReportImage takeRead() = 0;
    virtual void cancelPending() = 0;
};

enum class DeviceSetNews { None, Changed, WatchEnded };

// Finds HID devices and tells when the set of them changes.
class HidController {
public:
    virtual ~HidController() = default;

    virtual std::vector<HidDeviceInfo> enumerate() = 0;
    virtual std::unique_ptr<HidDevice> open(const HidDeviceInfo& info) = 0;

    // Readable when the device set may have changed; -1 when the controller cannot watch.
    virtual int changeFd() const = 0;
    virtual DeviceSetNews takeChange() = 0;
    // Tries to watch the device set again after the watch ended; true when changeFd() can be used.
    virtual bool rewatch() = 0;
};

// The simulator's back end when HALVIC_SIM names its socket, otherwise hidraw.
std::unique_ptr<HidController> makeHidController();

}  // namespace halvic
