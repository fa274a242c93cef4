#pragma once

#include <filesystem>
#include <memory>

#include "../hid_controller.h"

struct udev;
struct udev_monitor;

namespace halvic {

// hidraw devices found through sysfs; udev tells of arrivals and removals.
class HidrawController : public HidController {
public:
    // The roots can be moved for tests; the defaults are the system's.
    explicit HidrawController(std::filesystem::path sysfsClass = "/sys/class/hidraw",
                              std::filesystem::path deviceFolder = "/dev");
    ~HidrawController() override;

    std::vector<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const HidDeviceInfo& info) override;
    int changeFd() const override;
    DeviceSetNews takeChange() override;
    bool rewatch() override;

private:
    std::filesystem::path sysfsClass_;
    std::filesystem::path deviceFolder_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace halvic
