// The control commands of the simulator, as a person types them after "ostrel-sim".
#pragma once

#include <string>
#include <vector>

#include "sim_boxes.h"

namespace ostrel::sim {

struct CommandResult {
    bool ok = false;
    std::string text;  // what to print: the answer, or the error
};

CommandResult runCommand(SimBoxes& boxes, const std::vector<std::string>& words);

std::vector<std::string> splitWords(const std::string& text);

}  // namespace ostrel::sim
