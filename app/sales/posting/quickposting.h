#pragma once

#include <QString>

#include "sales/posting/orderentry.h"

// The statements of the order tab's quick posting, run inside the caller's transaction.
namespace posting {

void PostQuick(const OrderEntry& entry, bool fromSupplier);

}  // namespace posting
