#pragma once

#include <memory>

#include "../hid_controller.h"

struct udev;
struct udev_monitor;

namespace halvic {

// hidraw devices found through sysfs; udev tells of arrivals and removals.
class HidrawController : public HidController {
public:
    HidrawController();
    ~HidrawController() override;

    std::vector<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const HidDeviceInfo& info) override;
    int changeFd() const override;
    DeviceSetNews takeChange() override;

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace halvic
