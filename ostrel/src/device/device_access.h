// The operations the library performs on a box. Each opens the device, runs its requests and
// closes it again; no handle stays open between operations.
#pragma once

#include <cstdint>
#include <optional>

#include "device/cti_device.h"
#include "ostrel/protocol/cti_requests.h"

namespace ostrel::device {

// True when the slot's device exists and can be opened (it is closed again at once).
bool probeDevice(int slot);

bool sendVendorRequest(CtiDevice& device, protocol::VendorRequest request);
std::optional<protocol::StatusReport> readStatus(CtiDevice& device);

// One vendor request on its own handle.
bool vendorRequest(int slot, protocol::VendorRequest request);

// One status report read on its own handle; empty unless exactly 8 bytes came back.
std::optional<protocol::StatusReport> readStatus(int slot);

// 0: device missing or descriptor read failed; 2: second generation; 1: first generation.
int boxGeneration(int slot);

// Mode requests of Begin_Tel. The second generation answers its request's result; the first
// generation sends both requests on one handle and always answers true.
bool sendModeRequests(int slot, int generation, int mode);

}  // namespace ostrel::device
