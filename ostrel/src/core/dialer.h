#pragma once

namespace ostrel::core {

// Lifts the line and sends the digits of `text` as DTMF tones; the line stays off-hook.
bool dial(int slot, const char* text);

}  // namespace ostrel::core
