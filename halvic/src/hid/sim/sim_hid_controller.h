/*
 * Declares the HidController that reaches the simulator's boxes through its Unix socket. watch_
 * holds the long-lived WATCH connection and is empty while the simulator cannot be watched.
 */
#pragma once

#include <memory>
#include <string>

#include "../hid_controller.h"
#include "line_client.h"

namespace halvic {

// HID boxes of the simulator, reached through its socket.
class SimHidController : public HidController {
public:
    explicit SimHidController(std::string socketPath);

    std::vector<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const HidDeviceInfo& info) override;
    int changeFd() const override;
    DeviceSetNews takeChange() override;
    bool rewatch() override;

private:
    std::string socketPath_;
    std::unique_ptr<simwire::LineClient> watch_;
};

}  // namespace halvic
