/*
 * Finds hidraw nodes through sysfs, opens them as HidDevice objects and watches udev for hidraw
 * arrivals and removals. enumerate lists the nodes in numeric order, with vendor and product read
 * from each node's uevent file. open sizes output reports from the node's report descriptor, then
 * opens the device file non-blocking. HidrawDevice writes synchronously and treats a read as
 * pending until waitPending's poll finds data. The udev monitor is made in the constructor or
 * later through rewatch, and its descriptor is what changeFd gives the host to wait on.
 */
#include "hidraw_controller.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "report_descriptor.h"

namespace halvic {

namespace {
namespace fs = std::filesystem;

// uevent carries "HID_ID=0003:00009551:00007721" (bus, vendor, product).
bool readIds(const fs::path& uevent, uint16_t& vendor, uint16_t& product) {
    std::ifstream in(uevent);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("HID_ID=", 0) != 0) {
            continue;
        }
        unsigned bus = 0;
        unsigned v = 0;
        unsigned p = 0;
        // All three fields are parsed as hex, and vendor and product are cut to 16 bits. The first
        // HID_ID line decides: a malformed one fails instead of searching further.
        if (std::sscanf(line.c_str() + 7, "%x:%x:%x", &bus, &v, &p) != 3) {
            return false;
        }
        vendor = static_cast<uint16_t>(v);
        product = static_cast<uint16_t>(p);
        return true;
    }
    return false;
}

std::vector<uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file gives an empty vector, which outputReportLength turns into 0.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HidrawDevice : public HidDevice {
public:
    HidrawDevice(HidDeviceInfo info, int fd, int reportLength)
        : info_(std::move(info)), fd_(fd), reportLength_(reportLength) {}
    ~HidrawDevice() override { ::close(fd_); }

    const HidDeviceInfo& info() const override { return info_; }
    int outputReportLength() const override { return reportLength_; }

    bool beginWrite(const ReportImage& report) override {
        reading_ = false;
        // The write completes here. Because reading_ is cleared, the following waitPending returns
        // true at once.
        const ssize_t n = ::write(fd_, report.data(), report.size());
        return n >= 0 || errno == EAGAIN;
    }

    bool beginRead(size_t length) override {
        reading_ = true;
        readImage_.assign(length, 0);
        return true;
    }

    bool waitPending(std::chrono::milliseconds slice) override {
        if (!reading_) {
            return true;
        }
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(slice.count()));
        // Only a read of at least one byte completes the transfer. The image is filled from byte 1
        // up to its full length.
        if (ready > 0 && (p.revents & POLLIN) != 0) {
            // hidraw leaves out the report ID when the device numbers no reports; the image keeps byte 0 for
            // it.
            const ssize_t n = ::read(fd_, readImage_.data() + 1, readImage_.size() - 1);
            if (n > 0) {
                reading_ = false;
                return true;
            }
        }
        if (ready != 0) {
            // A device that went away reports an error at once; waiting out the slice avoids spinning.
            std::this_thread::sleep_for(slice);
        }
        return false;
    }

    ReportImage takeRead() override { return readImage_; }
    void cancelPending() override { reading_ = false; }

private:
    HidDeviceInfo info_;
    int fd_;
    int reportLength_;
    bool reading_ = false;
    ReportImage readImage_;
};
}  // namespace

HidrawController::HidrawController(fs::path sysfsClass, fs::path deviceFolder)
    : sysfsClass_(std::move(sysfsClass)), deviceFolder_(std::move(deviceFolder)), udev_(udev_new()) {
    rewatch();
}

bool HidrawController::rewatch() {
    if (monitor_ != nullptr) {
        return true;
    }
    if (udev_ == nullptr) {
        return false;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr) {
        return false;
    }
    udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr);
    // A monitor that cannot receive is released, so monitor_ stays null and a later rewatch starts
    // over.
    if (udev_monitor_enable_receiving(monitor_) < 0) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
        return false;
    }
    return true;
}

HidrawController::~HidrawController() {
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
    }
}

std::vector<HidDeviceInfo> HidrawController::enumerate() {
    std::vector<HidDeviceInfo> found;
    std::error_code error;
    std::vector<fs::path> nodes;
    // The error_code form makes a missing class directory give an empty list instead of throwing.
    for (const auto& entry : fs::directory_iterator(sysfsClass_, error)) {
        nodes.push_back(entry.path());
    }
    // hidraw2 before hidraw10.
    std::sort(nodes.begin(), nodes.end(), [](const fs::path& a, const fs::path& b) {
        const std::string x = a.filename().string();
        const std::string y = b.filename().string();
        // Shorter names sort first, then by text: "hidraw2" (7 characters) comes before "hidraw10"
        // (8).
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    for (const auto& node : nodes) {
        HidDeviceInfo info;
        // Nodes whose uevent has no readable HID_ID line are left out of the list.
        if (!readIds(node / "device" / "uevent", info.vendorId, info.productId)) {
            continue;
        }
        info.path = (deviceFolder_ / node.filename()).string();
        found.push_back(info);
    }
    return found;
}

std::unique_ptr<HidDevice> HidrawController::open(const HidDeviceInfo& info) {
    const std::string name = fs::path(info.path).filename().string();
    // The length is found before the open. A descriptor that cannot be read, or that declares no
    // output, gives 0, yet the device is still opened.
    const int length = outputReportLength(readFile(sysfsClass_ / name / "device" / "report_descriptor"));
    const int fd = ::open(info.path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<HidrawDevice>(info, fd, length);
}

int HidrawController::changeFd() const {
    return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

DeviceSetNews HidrawController::takeChange() {
    if (monitor_ == nullptr) {
        return DeviceSetNews::WatchEnded;
    }
    bool changed = false;
    // Queued events are consumed until udev_monitor_receive_device returns null, so one wake-up
    // reports everything seen so far. Events other than add and remove are discarded.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        if (action != nullptr && (std::string(action) == "add" || std::string(action) == "remove")) {
            changed = true;
        }
        udev_device_unref(device);
    }
    return changed ? DeviceSetNews::Changed : DeviceSetNews::None;
}

}  // namespace halvic
