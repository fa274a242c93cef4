/*
 * Opens the shared library with RTLD_NOW and looks up each export by its C name into the matching
 * member pointer. If dlopen fails the constructor returns early and every pointer stays null; a
 * symbol dlsym cannot find also leaves its pointer null.
 */
#include "halvic_library.h"

#include <dlfcn.h>

namespace halvic::test {

namespace {
template <typename F>
void bind(void* handle, F& function, const char* name) {
    // The cast turns dlsym's void pointer into the member's exact function-pointer type, deduced
    // as F.
    function = reinterpret_cast<F>(::dlsym(handle, name));
}
}  // namespace

HalvicLibrary::HalvicLibrary(const std::string& path) : handle(::dlopen(path.c_str(), RTLD_NOW)) {
    if (handle == nullptr) {
        return;
    }
    bind(handle, Setup_Tel, "Setup_Tel");
    bind(handle, Begin_Tel, "Begin_Tel");
    bind(handle, End_Tel, "End_Tel");
    bind(handle, DevCount_Tel, "DevCount_Tel");
    bind(handle, Plugin_Tel, "Plugin_Tel");
    bind(handle, Check_State, "Check_State");
    bind(handle, ISRing_Tel, "ISRing_Tel");
    bind(handle, LineOffHook_Tel, "LineOffHook_Tel");
    bind(handle, GetKHTState, "GetKHTState");
    bind(handle, GetNumber_Tel, "GetNumber_Tel");
    bind(handle, Dial_Tel, "Dial_Tel");
    bind(handle, Hookup_Tel, "Hookup_Tel");
    bind(handle, GetDevMode_Tel, "GetDevMode_Tel");
    bind(handle, ChangeDevMode_Tel, "ChangeDevMode_Tel");
}

}  // namespace halvic::test
