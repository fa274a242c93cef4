/*
 * Presents the simulator's boxes as HID devices over its text socket. enumerate asks a fresh
 * connection for HIDLIST and turns each "id:vendor:product" entry into a "sim:"-prefixed path.
 * Each opened device keeps its own connection, sending HW lines to write and HR lines to poll for
 * a read. The controller's watch connection, opened with WATCH, is the descriptor the host waits
 * on. Any bytes arriving there count as a change, and its closing ends the watch until rewatch
 * connects again.
 */
#include "sim_hid_controller.h"

#include <algorithm>
#include <sstream>
#include <thread>

#include "hex.h"

namespace halvic {

namespace {
using namespace std::chrono_literals;
constexpr auto kAnswerWait = 2000ms;
constexpr auto kAskAgain = 10ms;
constexpr char kPathPrefix[] = "sim:";

class SimHidDevice : public HidDevice {
public:
    SimHidDevice(HidDeviceInfo info, const std::string& socketPath)
        : info_(std::move(info)), id_(info_.path.substr(sizeof(kPathPrefix) - 1)), link_(socketPath) {}

    const HidDeviceInfo& info() const override { return info_; }
    // The box's output report: report ID plus eight bytes.
    int outputReportLength() const override { return 9; }

    bool beginWrite(const ReportImage& report) override {
        reading_ = false;
        // Only a reply of exactly "OK" counts as a written report. No reply within kAnswerWait
        // counts as failure.
        return link_.request("HW " + id_ + " " + simwire::toHex(report), kAnswerWait) == "OK";
    }

    bool beginRead(size_t length) override {
        reading_ = true;
        readImage_.assign(length, 0);
        return true;
    }

    // Asks for the report every few milliseconds of the slice, so that the read completes about when the
    // report arrives, as an overlapped read does.
    bool waitPending(std::chrono::milliseconds slice) override {
        if (!reading_) {
            return true;
        }
        const auto end = std::chrono::steady_clock::now() + slice;
        for (;;) {
            const auto payload = simwire::okPayload(link_.request("HR " + id_, kAnswerWait));
            const auto bytes = payload ? simwire::fromHex(*payload) : std::nullopt;
            if (bytes) {
                // Bytes go after the report ID byte. Any beyond the image's length are dropped,
                // and a short reply leaves the rest zero.
                for (size_t i = 0; i < bytes->size() && i + 1 < readImage_.size(); ++i) {
                    readImage_[i + 1] = (*bytes)[i];
                }
                reading_ = false;
                return true;
            }
            // A missing, non-OK or non-hex reply is asked again. Each sleep lasts at most
            // kAskAgain and never runs past the slice's end.
            const auto left = end - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) {
                return false;
            }
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kAskAgain));
        }
    }

    ReportImage takeRead() override { return readImage_; }
    void cancelPending() override { reading_ = false; }

private:
    HidDeviceInfo info_;
    std::string id_;
    simwire::LineClient link_;
    bool reading_ = false;
    ReportImage readImage_;
};
}  // namespace

SimHidController::SimHidController(std::string socketPath) : socketPath_(std::move(socketPath)) {
    rewatch();
}

// A restarted simulator is watched on a new connection.
bool SimHidController::rewatch() {
    if (watch_) {
        return true;
    }
    auto watch = std::make_unique<simwire::LineClient>(socketPath_);
    // A connection that does not answer WATCH with OK is dropped, leaving watch_ empty and
    // changeFd at -1.
    if (watch->request("WATCH", kAnswerWait) != "OK") {
        return false;
    }
    watch_ = std::move(watch);
    return true;
}

std::vector<HidDeviceInfo> SimHidController::enumerate() {
    std::vector<HidDeviceInfo> found;
    simwire::LineClient link(socketPath_);
    const auto payload = simwire::okPayload(link.request("HIDLIST", kAnswerWait));
    if (!payload) {
        return found;
    }
    std::istringstream boxes(*payload);
    std::string entry;
    while (boxes >> entry) {
        unsigned id = 0;
        unsigned vendor = 0;
        unsigned product = 0;
        // The id is decimal while vendor and product are hex: "3:9551:7721" becomes path "sim:3"
        // with vendor 0x9551. Entries that do not parse are skipped.
        if (std::sscanf(entry.c_str(), "%u:%x:%x", &id, &vendor, &product) == 3) {
            found.push_back({kPathPrefix + std::to_string(id), static_cast<uint16_t>(vendor),
                             static_cast<uint16_t>(product)});
        }
    }
    return found;
}

std::unique_ptr<HidDevice> SimHidController::open(const HidDeviceInfo& info) {
    // Opening never fails here; a box that is gone shows up only as failed writes and reads.
    return std::make_unique<SimHidDevice>(info, socketPath_);
}

int SimHidController::changeFd() const {
    return watch_ ? watch_->fd() : -1;
}

DeviceSetNews SimHidController::takeChange() {
    if (!watch_) {
        return DeviceSetNews::WatchEnded;
    }
    const long received = watch_->drain();
    // drain gives -1 once the simulator has closed the connection. Dropping watch_ lets rewatch
    // open a new one.
    if (received < 0) {
        watch_.reset();
        return DeviceSetNews::WatchEnded;
    }
    return received > 0 ? DeviceSetNews::Changed : DeviceSetNews::None;
}

}  // namespace halvic
