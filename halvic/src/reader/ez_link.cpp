/*
 * Reaches a box through the EZ library's transfer-write call. The request goes out in an
 * eight-byte buffer, and the first eight bytes of a 64-byte receive buffer become the reply.
 */
#include <algorithm>
#include <array>

#include "box_link.h"
#include "ezdll/ezdll.h"

namespace halvic {

namespace {
class EzLink : public BoxLink {
public:
    explicit EzLink(int index) : index_(index) {}

    bool transact(const Request& request, Reply& reply, StopSignal&) override {
        reply.fill(0);
        std::array<uint8_t, 8> transmit{};
        std::array<uint8_t, 64> receive{};
        std::copy(request.begin(), request.end(), transmit.begin());
        // Any nonzero result counts as success. The reply is copied either way, and the receive
        // buffer starts zeroed.
        const bool ok = EZDevTransferWrite(index_, transmit.data(), receive.data()) != 0;
        std::copy_n(receive.begin(), reply.size(), reply.begin());
        return ok;
    }

    // This path has no stray input report to drop.
    void readAndDrop(StopSignal&) override {}
    bool isHid() const override { return false; }
    int ezIndex() const override { return index_; }

private:
    int index_;
};
}  // namespace

std::unique_ptr<BoxLink> makeEzLink(int index) {
    return std::make_unique<EzLink>(index);
}

}  // namespace halvic
