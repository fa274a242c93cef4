/*
 * Implements the exported telephone functions on the one host object that FrmHidMain() returns.
 * Each per-port call looks the port up afresh with device(), so a port that has left the list
 * yields the failure value instead of reaching a reader. Yes/no answers use -1 for yes and 0 for
 * no, while Begin_Tel, Dial_Tel and Hookup_Tel return 1 for success.
 */
#include "../host/library_host.h"
#include "halvic/halvic.h"

using halvic::FrmHidMain;

namespace {
constexpr int32_t kNumberWaiting = 255;
constexpr int32_t kYes = -1;
constexpr int32_t kModeEzdll = 1;
constexpr int32_t kModeHid = 0;
}  // namespace

extern "C" {

void HALVIC_CALL Setup_Tel(TTelCallback Callback, int32_t) {
    FrmHidMain().setCallback(Callback);
}

// Nothing is started here; the port only has to be in the list.
int32_t HALVIC_CALL Begin_Tel(int32_t Port, int32_t) {
    return FrmHidMain().device(Port) ? 1 : 0;
}

// Reports success for any port without touching a box.
int32_t HALVIC_CALL End_Tel(int32_t) {
    return 1;
}

int32_t HALVIC_CALL DevCount_Tel(void) {
    return FrmHidMain().deviceCount();
}

int32_t HALVIC_CALL Plugin_Tel(int32_t Port) {
    return Port != 0 && Port <= FrmHidMain().deviceCount() ? kYes : 0;
}

// Returns 255 when a number is waiting to be fetched with GetNumber_Tel, otherwise 0.
int32_t HALVIC_CALL Check_State(int32_t Port) {
    const auto reader = FrmHidMain().device(Port);
    return reader && reader->numberReady() ? kNumberWaiting : 0;
}

int32_t HALVIC_CALL ISRing_Tel(int32_t Port) {
    const auto reader = FrmHidMain().device(Port);
    return reader && reader->ringing() ? kYes : 0;
}

int32_t HALVIC_CALL LineOffHook_Tel(int32_t Port) {
    const auto reader = FrmHidMain().device(Port);
    return reader && reader->lineOffHook() ? kYes : 0;
}

void HALVIC_CALL GetKHTState(int32_t Port, int32_t* State) {
    if (State == nullptr) {
        return;
    }
    *State = FrmHidMain().GetKHTState(Port);
}

const char* HALVIC_CALL GetNumber_Tel(int32_t Port) {
    return FrmHidMain().GetNumber(Port);
}

int32_t HALVIC_CALL Dial_Tel(int32_t Port, const char* Digits) {
    const auto reader = FrmHidMain().device(Port);
    if (!reader || Digits == nullptr) {
        return 0;
    }
    // A null Digits fails before the reader is used. The pump handed over depends on which thread
    // makes the call.
    return reader->Dial(Digits, FrmHidMain().pumpForCallingThread()) ? 1 : 0;
}

int32_t HALVIC_CALL Hookup_Tel(int32_t Port, uint8_t OffHook) {
    const auto reader = FrmHidMain().device(Port);
    if (!reader) {
        return 0;
    }
    reader->wantOffHook(OffHook != 0);
    return 1;
}

int32_t HALVIC_CALL GetDevMode_Tel(int32_t Port) {
    const auto reader = FrmHidMain().device(Port);
    if (!reader) {
        return -1;
    }
    return reader->isHid() ? kModeHid : kModeEzdll;
}

uint8_t HALVIC_CALL ChangeDevMode_Tel(int32_t Port, int32_t Mode) {
    const auto reader = FrmHidMain().device(Port);
    // SwitchMode runs only when the requested mode differs from the current one. A Mode other than
    // 0 or 1 does nothing.
    if (reader && ((Mode == kModeHid && !reader->isHid()) || (Mode == kModeEzdll && reader->isHid()))) {
        reader->SwitchMode(FrmHidMain().pumpForCallingThread());
    }
    return 0;
}
}
