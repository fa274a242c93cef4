#pragma once

#include "sales/posting/orderentry.h"

// What resolving the order's customer did to CustInfo, so the caller can refresh the customer tab.
enum class CustomerChange { None, Inserted, PhoneAppended };

// Runs before a posting and outside its transaction: creates a missing customer from the order's
// customer fields, or appends the order's phone to OtherTels when the customer does not have it.
// A non-empty custType is stored with a customer created here (the purchase window's "11").
CustomerChange ResolveOrderCustomer(const OrderEntry& entry, const QString& custType = QString());
// The quick entry's variant: a phone equal to ContactTel counts as known.
CustomerChange ResolveQuickOrderCustomer(const OrderEntry& entry);
