#pragma once

// The SIP library's headers take the fixed-width integer types as given.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include <re.h>

#include <QString>

// Frees what the library allocated, for a std::unique_ptr.
struct MemRelease {
    void operator()(void* p) const { mem_deref(p); }
};

// A piece of a message the library points into, as text.
inline QString PlText(const pl& value) {
    return QString::fromUtf8(value.p, int(value.l));
}
