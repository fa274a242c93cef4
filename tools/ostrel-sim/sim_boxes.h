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
    static std::optional<int> slotOfDeviceName(const std::string& name);
    bool open(int slot);
    void close(int slot);
    bool control(int slot, std::uint32_t code, const protocol::Bytes& input, std::size_t outputSize,
                 protocol::Bytes& output);

private:
    std::mutex mutex_;
    std::map<int, std::unique_ptr<SimBox>> boxes_;
};

}  // namespace ostrel::sim
