#pragma once

#include <QString>
#include <cstdint>

// The functions the program takes from the two caller-ID libraries, bound once at start-up. Both
// libraries export names such as Setup_Tel, so each is opened privately and read through its own handle.
struct TelephoneLibraries {
    using TelCallback = void (*)(int32_t port);

    // libHalvic.so
    void (*Setup_Tel)(TelCallback callback, int32_t reserved) = nullptr;
    int32_t (*Begin_Tel)(int32_t port, int32_t mode) = nullptr;
    const char* (*GetNumber_Tel)(int32_t port) = nullptr;
    int32_t (*End_Tel)(int32_t port) = nullptr;
    // libOstrel.so
    int32_t (*SetConfig_USB)(int32_t port, int32_t code, int32_t value) = nullptr;
    int32_t (*GetKHTState)(int32_t port, uint16_t* state) = nullptr;

    bool bound() const { return Setup_Tel != nullptr; }
};

// The bound functions; all null until BindTelephoneLibraries succeeds.
const TelephoneLibraries& TelLibs();

// Opens libHalvic.so and libOstrel.so from the directory (the executable's), else from the system's
// library path, and binds every function. On failure nothing stays bound and the message names the
// library or function that is missing.
bool BindTelephoneLibraries(const QString& directory, QString* failure);
