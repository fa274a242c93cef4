// The boxes attached to the simulator, by slot, behind one lock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sim_box.h"

namespace ostrel::sim {

constexpr int kSlotCount = 128;

class SimBoxes {
public:
    void attach(int slot, Generation generation);
    bool detach(int slot);

    // Runs `action` on the box at `slot` under the lock; false when no box is attached there.
    bool with(int slot, const std::function<void(SimBox&)>& action);

    // Driver side. A device name is "QDusbCTI-" and the slot in plain decimal.
    // A handle keeps the box it opened: after an unplug its requests fail, and closing it never
    // touches a box attached later in the same slot.
    static std::optional<int> slotOfDeviceName(const std::string& name);
    std::shared_ptr<SimBox> open(int slot);
    void close(const std::shared_ptr<SimBox>& box);
    bool control(const std::shared_ptr<SimBox>& box, std::uint32_t code, const protocol::Bytes& input,
                 std::size_t outputSize, protocol::Bytes& output);

private:
    bool attached(const std::shared_ptr<SimBox>& box) const;

    std::mutex mutex_;
    std::map<int, std::shared_ptr<SimBox>> boxes_;
};

}  // namespace ostrel::sim
