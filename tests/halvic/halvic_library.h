/*
 * Holds the handle of the opened library and one function pointer per export, each typed with
 * decltype from the declaration in halvic.h, so calls through them are checked against those
 * declarations. loaded() reports only whether dlopen succeeded, not whether each symbol was found.
 */
#pragma once

#include <string>

#include "halvic/halvic.h"

namespace halvic::test {

// libHalvic.so opened with dlopen, as a host program links it; loaded once per process.
struct HalvicLibrary {
    explicit HalvicLibrary(const std::string& path);
    bool loaded() const { return handle != nullptr; }

    // Null until the constructor's dlopen succeeds; nothing here closes it.
    void* handle = nullptr;
    decltype(&::Setup_Tel) Setup_Tel = nullptr;
    decltype(&::Begin_Tel) Begin_Tel = nullptr;
    decltype(&::End_Tel) End_Tel = nullptr;
    decltype(&::DevCount_Tel) DevCount_Tel = nullptr;
    decltype(&::Plugin_Tel) Plugin_Tel = nullptr;
    decltype(&::Check_State) Check_State = nullptr;
    decltype(&::ISRing_Tel) ISRing_Tel = nullptr;
    decltype(&::LineOffHook_Tel) LineOffHook_Tel = nullptr;
    decltype(&::GetKHTState) GetKHTState = nullptr;
    decltype(&::GetNumber_Tel) GetNumber_Tel = nullptr;
    decltype(&::Dial_Tel) Dial_Tel = nullptr;
    decltype(&::Hookup_Tel) Hookup_Tel = nullptr;
    decltype(&::GetDevMode_Tel) GetDevMode_Tel = nullptr;
    decltype(&::ChangeDevMode_Tel) ChangeDevMode_Tel = nullptr;
};

}  // namespace halvic::test
