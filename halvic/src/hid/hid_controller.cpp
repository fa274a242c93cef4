/*
 * Chooses the HID back end once: a non-empty HALVIC_SIM socket path selects the simulator, and
 * anything else selects the system's hidraw devices.
 */
#include "hid_controller.h"

#include "line_client.h"
#include "linux/hidraw_controller.h"
#include "sim/sim_hid_controller.h"

namespace halvic {

std::unique_ptr<HidController> makeHidController() {
    const std::string simulator = simwire::socketPathFromEnvironment();
    if (!simulator.empty()) {
        return std::make_unique<SimHidController>(simulator);
    }
    return std::make_unique<HidrawController>();
}

}  // namespace halvic
