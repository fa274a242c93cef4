#pragma once

#include <glib.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../hid/hid_controller.h"
#include "../reader/qdhid_thread.h"
#include "gsource_handle.h"
#include "halvic/halvic.h"

namespace halvic {

// The library's host: keeps the list of readers and runs the call-back dispatch and the device-set
// handling inside the main context of the thread that created it.
class TFrmHidMain {
public:
    TFrmHidMain(GMainContext* context, std::unique_ptr<HidController> controller);
    ~TFrmHidMain();
    TFrmHidMain(const TFrmHidMain&) = delete;
    TFrmHidMain& operator=(const TFrmHidMain&) = delete;

    void setCallback(TTelCallback callback) { TelCallback.store(callback); }
    int deviceCount() const;
    // The reader behind a port, or null when the port is outside the list.
    std::shared_ptr<TQDHIDThread> device(int port) const;

    const char* GetNumber(int port);
    int32_t GetKHTState(int port);
    // What an export waiting for a reader runs meanwhile on the calling thread.
    TQDHIDThread::Pump pumpForCallingThread() const;
    std::vector<std::string> lbMsg() const;

private:
    void HidCtlDeviceChange();
    void HidCtlEnumerate(const HidDeviceInfo& info, std::vector<std::shared_ptr<TQDHIDThread>>& found);
    // True when the list changed.
    bool ScanEzDevices();
    void Timer2Timer();
    void announceDeviceSet();
    void watchDeviceSet();
    void addTrace(const std::string& line);
    std::shared_ptr<TQDHIDThread> newReader(std::unique_ptr<BoxLink> link);

    static gboolean onTimer1(gpointer self);
    static gboolean onTimer2(gpointer self);
    static gboolean onDeviceSetNews(gint fd, GIOCondition condition, gpointer self);
    static gboolean onRewatch(gpointer self);

    GMainContext* context_;
    std::thread::id loadingThread_;
    std::unique_ptr<HidController> HidCtl;

    mutable std::mutex devicesLock_;
    std::vector<std::shared_ptr<TQDHIDThread>> Devices;
    std::atomic<TTelCallback> TelCallback{nullptr};

    std::mutex numberBufferLock_;
    std::array<char, 256> numberBuffer_{};

    mutable std::mutex lbMsgLock_;
    std::vector<std::string> lbMsg_;

    GSourceHandle Timer1;
    GSourceHandle Timer2;
    GSourceHandle deviceWatch_;
    // Runs while the device set cannot be watched, until the controller can watch it again.
    GSourceHandle rewatch_;
};

}  // namespace halvic
