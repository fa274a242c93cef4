#include "library_host.h"

namespace halvic {

namespace {
TFrmHidMain* host = nullptr;

// Made on the loading thread so that its timers and device notifications run there. Never destroyed:
// readers may still be running when the process ends.
__attribute__((constructor)) void createHost() {
    GMainContext* context = g_main_context_ref_thread_default();
    host = new TFrmHidMain(context, makeHidController());
    g_main_context_unref(context);
}
}  // namespace

TFrmHidMain& FrmHidMain() {
    return *host;
}

}  // namespace halvic
