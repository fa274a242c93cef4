/*
 * Keeps the emulated boxes in a slot-keyed map guarded by one mutex, and gives device handles a
 * shared pointer to the box they opened. Every request from a handle goes through control, which
 * first checks that this exact box is still in the map, so a detached or replaced box answers
 * false.
 */
#include "sim_boxes.h"

#include <algorithm>
#include <cctype>

namespace ostrel::sim {

void SimBoxes::attach(int slot, Generation generation) {
    std::lock_guard lock(mutex_);
    boxes_[slot] = std::make_shared<SimBox>(generation);
}

bool SimBoxes::detach(int slot) {
    std::lock_guard lock(mutex_);
    return boxes_.erase(slot) > 0;
}

bool SimBoxes::with(int slot, const std::function<void(SimBox&)>& action) {
    std::lock_guard lock(mutex_);
    const auto found = boxes_.find(slot);
    if (found == boxes_.end()) {
        return false;
    }
    action(*found->second);
    return true;
}

std::optional<int> SimBoxes::slotOfDeviceName(const std::string& name) {
    const std::string prefix = "QDusbCTI-";
    // The `<=` rejects the bare prefix with no slot number after it.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const std::string number = name.substr(prefix.size());
    if (number.size() > 3 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    const int slot = std::stoi(number);
    // The round trip rejects leading zeros: "007" parses to 7, but to_string gives "7", so it
    // fails. The three-digit limit keeps stoi far from overflow.
    if (slot >= kSlotCount || std::to_string(slot) != number) {
        return std::nullopt;
    }
    return slot;
}

std::shared_ptr<SimBox> SimBoxes::open(int slot) {
    std::lock_guard lock(mutex_);
    const auto found = boxes_.find(slot);
    if (found == boxes_.end()) {
        return nullptr;
    }
    found->second->opened();
    return found->second;
}

void SimBoxes::close(const std::shared_ptr<SimBox>& box) {
    std::lock_guard lock(mutex_);
    box->closed();
}

bool SimBoxes::attached(const std::shared_ptr<SimBox>& box) const {
    // Compares pointers, not slots, so an old handle never matches a box attached later in the
    // same slot. Callers hold mutex_.
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const auto& entry) { return entry.second == box; });
}

bool SimBoxes::control(const std::shared_ptr<SimBox>& box, std::uint32_t code, const protocol::Bytes& input,
                       std::size_t outputSize, protocol::Bytes& output) {
    std::lock_guard lock(mutex_);
    return attached(box) && box->control(code, input, outputSize, output);
}

}  // namespace ostrel::sim
