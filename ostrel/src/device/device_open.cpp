#include <cstdlib>

#include "device/cti_device.h"
#include "device/linux_device.h"
#include "device/sim_device.h"

namespace ostrel::device {

std::string deviceName(int slot) {
    return "QDusbCTI-" + std::to_string(slot);
}

std::unique_ptr<CtiDevice> openDevice(const std::string& name) {
    // Read at every open so that a host may point a running library at another simulator.
    if (const char* socketPath = std::getenv("OSTREL_SIM"); socketPath != nullptr && *socketPath != '\0') {
        return SimCtiDevice::open(socketPath, name);
    }
    return LinuxCtiDevice::open("/dev", name);
}

}  // namespace ostrel::device
