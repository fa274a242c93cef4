/*
 * Keeps the list of box readers behind the ports and drives it from a GLib main context.
 * Construction builds the list from the HID controller and the Ezdll indices, then attaches two
 * timers. One rescans Ezdll; the other calls the host for each port with a number waiting. It also
 * attaches a watch on the controller's change descriptor, or a retry timer when there is none.
 * Devices is shared with exported calls on other threads under devicesLock_, and readers are
 * copied out as shared_ptr so one stays alive after removal while in use. Every change of the set
 * ends in a port-0 callback, since ports are positions and shift.
 */
#include "frm_hid_main.h"

#include <glib-unix.h>

#include <algorithm>
#include <cstring>

#include "ezdll/ezdll.h"

namespace halvic {

namespace {
constexpr guint kEzRescanMs = 5000;
constexpr guint kDispatchMs = 100;
constexpr guint kRewatchMs = 1000;
constexpr uint16_t kBoxVendor = 0x9551;
constexpr uint16_t kBoxProduct = 0x7721;
constexpr int32_t kLastEzIndex = 20;
constexpr size_t kMaxTraceLines = 1000;
constexpr int32_t kOffHookBit = 0x1000;
constexpr int32_t kRingingBit = 0x0002;
constexpr int32_t kCharacterBits = 0x0009;

void stopAll(std::vector<std::shared_ptr<TQDHIDThread>>& readers) {
    for (auto& reader : readers) {
        // Every reader is asked to stop before any of them is waited on with Stop.
        reader->AskToStop();
    }
    for (auto& reader : readers) {
        reader->Stop();
    }
}
}  // namespace

TFrmHidMain::TFrmHidMain(GMainContext* context, std::unique_ptr<HidController> controller)
    : context_(g_main_context_ref(context)),
      loadingThread_(std::this_thread::get_id()),
      HidCtl(std::move(controller)) {
    // The list is built before any timer or watch is attached, and this first build already sends
    // a port-0 callback.
    HidCtlDeviceChange();

    Timer1.reset(g_timeout_source_new(kEzRescanMs));
    g_source_set_callback(Timer1.get(), &TFrmHidMain::onTimer1, this, nullptr);
    g_source_attach(Timer1.get(), context_);

    Timer2.reset(g_timeout_source_new(kDispatchMs));
    g_source_set_callback(Timer2.get(), &TFrmHidMain::onTimer2, this, nullptr);
    g_source_attach(Timer2.get(), context_);

    watchDeviceSet();
}

TFrmHidMain::~TFrmHidMain() {
    // The sources go first, so no callback runs on this object while the readers stop. The list is
    // swapped out under the lock and stopped outside it.
    rewatch_.reset();
    deviceWatch_.reset();
    Timer2.reset();
    Timer1.reset();
    std::vector<std::shared_ptr<TQDHIDThread>> readers;
    {
        std::lock_guard<std::mutex> lock(devicesLock_);
        readers.swap(Devices);
    }
    stopAll(readers);
    g_main_context_unref(context_);
}

int TFrmHidMain::deviceCount() const {
    std::lock_guard<std::mutex> lock(devicesLock_);
    return static_cast<int>(Devices.size());
}

std::shared_ptr<TQDHIDThread> TFrmHidMain::device(int port) const {
    std::lock_guard<std::mutex> lock(devicesLock_);
    if (port < 1 || port > static_cast<int>(Devices.size())) {
        return nullptr;
    }
    return Devices[static_cast<size_t>(port - 1)];
}

const char* TFrmHidMain::GetNumber(int port) {
    std::lock_guard<std::mutex> lock(numberBufferLock_);
    // The buffer is cleared before the lookup, so a previous number never survives an empty take.
    // Copying at most size - 1 bytes keeps a terminating zero.
    numberBuffer_.fill(0);
    const auto reader = device(port);
    if (!reader) {
        return nullptr;
    }
    if (const auto number = reader->takeNumber()) {
        std::memcpy(numberBuffer_.data(), number->data(), std::min(number->size(), numberBuffer_.size() - 1));
    }
    return numberBuffer_.data();
}

int32_t TFrmHidMain::GetKHTState(int port) {
    const auto reader = device(port);
    if (!reader) {
        return 0;
    }
    int32_t state = 0;
    if (reader->lineOffHook()) {
        state |= kOffHookBit;
    }
    if (reader->ringing()) {
        state |= kRingingBit;
    }
    if (const auto character = reader->takeNumberCharacter()) {
        // Off hook and ringing together give 0x1000 | 0x0002 = 0x1002. A waiting character adds
        // 0x0009 plus its stateDigitValue shifted four bits, so a value of 3 adds 0x0039.
        state |= kCharacterBits | (stateDigitValue(*character) << 4);
    }
    return state;
}

TQDHIDThread::Pump TFrmHidMain::pumpForCallingThread() const {
    GMainContext* context =
        std::this_thread::get_id() == loadingThread_ ? context_ : g_main_context_get_thread_default();
    if (context == nullptr) {
        return {};
    }
    return [context] { g_main_context_iteration(context, FALSE); };
}

std::vector<std::string> TFrmHidMain::lbMsg() const {
    std::lock_guard<std::mutex> lock(lbMsgLock_);
    return lbMsg_;
}

void TFrmHidMain::addTrace(const std::string& line) {
    std::lock_guard<std::mutex> lock(lbMsgLock_);
    // At most kMaxTraceLines lines are kept; the oldest is dropped first.
    if (lbMsg_.size() >= kMaxTraceLines) {
        lbMsg_.erase(lbMsg_.begin());
    }
    lbMsg_.push_back(line);
}

void TFrmHidMain::watchDeviceSet() {
    // Without a descriptor the device set is not watched. onRewatch then asks the controller every
    // kRewatchMs until watching works again.
    if (HidCtl->changeFd() >= 0) {
        deviceWatch_.reset(g_unix_fd_source_new(HidCtl->changeFd(),
                                                static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR)));
        g_source_set_callback(deviceWatch_.get(), G_SOURCE_FUNC(&TFrmHidMain::onDeviceSetNews), this,
                              nullptr);
        g_source_attach(deviceWatch_.get(), context_);
        return;
    }
    deviceWatch_.reset();
    rewatch_.reset(g_timeout_source_new(kRewatchMs));
    g_source_set_callback(rewatch_.get(), &TFrmHidMain::onRewatch, this, nullptr);
    g_source_attach(rewatch_.get(), context_);
}

std::shared_ptr<TQDHIDThread> TFrmHidMain::newReader(std::unique_ptr<BoxLink> link) {
    return std::make_shared<TQDHIDThread>(std::move(link),
                                          [this](const std::string& line) { addTrace(line); });
}

void TFrmHidMain::HidCtlDeviceChange() {
    std::vector<std::shared_ptr<TQDHIDThread>> old;
    {
        std::lock_guard<std::mutex> lock(devicesLock_);
        // Readers are swapped out and stopped outside the lock, so exported calls that take
        // devicesLock_ are not held up while readers stop. Until the new list is in place, callers
        // see no ports at all.
        old.swap(Devices);
    }
    stopAll(old);
    old.clear();

    std::vector<std::shared_ptr<TQDHIDThread>> found;
    for (const auto& info : HidCtl->enumerate()) {
        HidCtlEnumerate(info, found);
    }
    {
        std::lock_guard<std::mutex> lock(devicesLock_);
        Devices = std::move(found);
    }
    // Ezdll readers were stopped along with the rest, so ScanEzDevices adds them back behind the
    // HID boxes, which take the first ports.
    ScanEzDevices();
    announceDeviceSet();
}

void TFrmHidMain::announceDeviceSet() {
    if (const TTelCallback callback = TelCallback.load()) {
        callback(0);
    }
}

void TFrmHidMain::HidCtlEnumerate(const HidDeviceInfo& info,
                                  std::vector<std::shared_ptr<TQDHIDThread>>& found) {
    // Only devices with the box's vendor and product are taken. One that fails to open is left
    // out, shifting the later ports.
    if (info.vendorId != kBoxVendor || info.productId != kBoxProduct) {
        return;
    }
    if (auto device = HidCtl->open(info)) {
        found.push_back(newReader(makeHidLink(std::move(device))));
    }
}

bool TFrmHidMain::ScanEzDevices() {
    bool changed = false;
    for (int32_t index = 0; index <= kLastEzIndex; ++index) {
        // Each index from 0 to kLastEzIndex is probed by opening it and closing it at once; a
        // handle means a box is there.
        const EZHANDLE handle = EZOpenDevice(index);
        if (handle != nullptr) {
            EZCloseDevice(handle);
        }
        std::shared_ptr<TQDHIDThread> gone;
        {
            std::lock_guard<std::mutex> lock(devicesLock_);
            const auto known = std::find_if(Devices.begin(), Devices.end(), [index](const auto& reader) {
                return reader->FEzIndex() == index;
            });
            // A present index without a reader gets one at the end of the list. An absent index
            // loses its reader, which is stopped only after the lock is released.
            if (handle != nullptr && known == Devices.end()) {
                Devices.push_back(newReader(makeEzLink(index)));
                changed = true;
            } else if (handle == nullptr && known != Devices.end()) {
                gone = *known;
                Devices.erase(known);
                changed = true;
            }
        }
        if (gone) {
            gone->Stop();
        }
    }
    return changed;
}

void TFrmHidMain::Timer2Timer() {
    // The lock is taken per port and released before the callback, since a host calling device()
    // from inside the callback would block on devicesLock_. The size is rechecked each round in
    // case the list has changed.
    for (size_t i = 0;; ++i) {
        std::shared_ptr<TQDHIDThread> reader;
        {
            std::lock_guard<std::mutex> lock(devicesLock_);
            if (i >= Devices.size()) {
                return;
            }
            reader = Devices[i];
        }
        const TTelCallback callback = TelCallback.load();
        if (reader->numberReady() && callback != nullptr) {
            // The 1-based port is passed, and the call repeats on every tick while numberReady
            // stays true.
            callback(static_cast<int32_t>(i + 1));
        }
    }
}

gboolean TFrmHidMain::onTimer1(gpointer self) {
    auto* host = static_cast<TFrmHidMain*>(self);
    // The ports behind a removed or added box have moved: the host must learn of it as of a HID change.
    if (host->ScanEzDevices()) {
        host->announceDeviceSet();
    }
    return G_SOURCE_CONTINUE;
}

gboolean TFrmHidMain::onTimer2(gpointer self) {
    static_cast<TFrmHidMain*>(self)->Timer2Timer();
    return G_SOURCE_CONTINUE;
}

gboolean TFrmHidMain::onRewatch(gpointer self) {
    auto* host = static_cast<TFrmHidMain*>(self);
    // Until the controller can watch, this timer keeps firing. Once it can, the watch is attached
    // and the list rebuilt, because changes went unseen in the meantime.
    if (!host->HidCtl->rewatch()) {
        return G_SOURCE_CONTINUE;
    }
    host->watchDeviceSet();
    host->HidCtlDeviceChange();
    return G_SOURCE_REMOVE;
}

gboolean TFrmHidMain::onDeviceSetNews(gint, GIOCondition, gpointer self) {
    auto* host = static_cast<TFrmHidMain*>(self);
    switch (host->HidCtl->takeChange()) {
        case DeviceSetNews::Changed:
            host->HidCtlDeviceChange();
            return G_SOURCE_CONTINUE;
        case DeviceSetNews::WatchEnded:
            // The boxes can no longer be reached; look again once the controller can watch again.
            host->HidCtlDeviceChange();
            host->watchDeviceSet();
            return G_SOURCE_REMOVE;
        case DeviceSetNews::None:
            return G_SOURCE_CONTINUE;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace halvic
