#pragma once

#include <glib.h>

namespace halvic {

// Owns a GSource attached to a main context; destroying it detaches the source.
class GSourceHandle {
public:
    GSourceHandle() = default;
    explicit GSourceHandle(GSource* source) : source_(source) {}
    ~GSourceHandle() { reset(); }
    GSourceHandle(const GSourceHandle&) = delete;
    GSourceHandle& operator=(const GSourceHandle&) = delete;

    void reset(GSource* source = nullptr) {
        if (source_ != nullptr) {
            g_source_destroy(source_);
            g_source_unref(source_);
        }
        source_ = source;
    }
    GSource* get() const { return source_; }

private:
    GSource* source_ = nullptr;
};

}  // namespace halvic
