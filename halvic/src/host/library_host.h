#pragma once

#include "frm_hid_main.h"

namespace halvic {

// The host object made when the library was loaded; lives until the process ends.
TFrmHidMain& FrmHidMain();

}  // namespace halvic
