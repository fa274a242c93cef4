#pragma once

// The SIP library's headers take the fixed-width integer types as given.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include <re.h>
