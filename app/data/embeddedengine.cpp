#include "data/embeddedengine.h"

#include <sqlite3.h>

void PrepareEmbeddedEngine() {
    // The engine's memory statistics take a global lock around every allocation, and the driver allocates
    // for every cell it reads. Nothing here reads those statistics. Once the engine has started the setting
    // is refused, and it runs as it is.
    [[maybe_unused]] static const int result = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}
