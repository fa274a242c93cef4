/*
 * Carries one request to a box as a HID output report and reads one input report back as the
 * reply. The output report leaves byte 0 zero, puts two marker bytes in bytes 1 and 2, then the
 * four request bytes. Every wait runs in 100 ms slices, so a raised stop ends it at the next
 * slice. After a read the link pauses briefly and cancels anything still pending, and the reply is
 * taken from the input report starting at byte 1.
 */
#include <algorithm>

#include "box_link.h"

namespace halvic {

namespace {
using namespace std::chrono_literals;
constexpr auto kSlice = 100ms;
constexpr auto kTransferWait = 300ms;
constexpr auto kAfterRead = 100ms;
constexpr int kBoxReportLength = 9;
constexpr uint8_t kReportMarker1 = 0xC3;
constexpr uint8_t kReportMarker2 = 0xAA;

enum class Wait { Completed, TimedOut, Stopped };

class HidLink : public BoxLink {
public:
    explicit HidLink(std::unique_ptr<HidDevice> device)
        : device_(std::move(device)),
          reportLength_(std::max(device_->outputReportLength(), kBoxReportLength)) {}

    bool transact(const Request& request, Reply& reply, StopSignal& stop) override {
        ReportImage out(static_cast<size_t>(reportLength_), 0);
        out[1] = kReportMarker1;
        out[2] = kReportMarker2;
        std::copy(request.begin(), request.end(), out.begin() + 3);
        if (!device_->beginWrite(out)) {
            return false;
        }
        // A write that times out still goes on to the read; only a stop ends the exchange here.
        if (waitForTransfer(stop) == Wait::Stopped) {
            return false;
        }
        reply.fill(0);
        const ReportImage in = readReport(stop);
        // Byte 0 of the input report is skipped. The reply gets bytes 1 to 8, and zeros where no
        // report came.
        std::copy_n(in.begin() + 1, std::min(reply.size(), in.size() - 1), reply.begin());
        // The exchange counts as done even when the read yielded zeros, unless a stop was raised.
        return !stop.raised();
    }

    void readAndDrop(StopSignal& stop) override { readReport(stop); }

    bool isHid() const override { return true; }
    int ezIndex() const override { return -1; }

private:
    // An input report image, or zeros when none came in time.
    ReportImage readReport(StopSignal& stop) {
        if (device_->beginRead(static_cast<size_t>(reportLength_)) &&
            waitForTransfer(stop) == Wait::Completed) {
            ReportImage in = device_->takeRead();
            stop.sleepFor(kAfterRead);
            // Clears any transfer left pending after the pause, before the next write.
            device_->cancelPending();
            // Padding to the report length lets transact copy eight bytes after byte 0.
            in.resize(static_cast<size_t>(reportLength_), 0);
            return in;
        }
        return ReportImage(static_cast<size_t>(reportLength_), 0);
    }

    // Waits in slices until the transfer completes, a stop is asked for, or the wait runs out.
    Wait waitForTransfer(StopSignal& stop) {
        const auto started = std::chrono::steady_clock::now();
        for (;;) {
            if (device_->waitPending(kSlice)) {
                return Wait::Completed;
            }
            if (stop.raised()) {
                device_->cancelPending();
                return Wait::Stopped;
            }
            // Elapsed time is checked only after a slice, so a wait can reach about 400 ms before
            // it gives up.
            if (std::chrono::steady_clock::now() - started > kTransferWait) {
                device_->cancelPending();
                return Wait::TimedOut;
            }
        }
    }

    std::unique_ptr<HidDevice> device_;
    int reportLength_;
};
}  // namespace

std::unique_ptr<BoxLink> makeHidLink(std::unique_ptr<HidDevice> device) {
    return std::make_unique<HidLink>(std::move(device));
}

}  // namespace halvic
