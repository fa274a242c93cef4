#pragma once

#include <functional>

#include "sales/posting/orderentry.h"

// Each posting runs in one transaction on the data module's connection: true after the commit,
// false after a rollback. Nothing is shown to the operator on failure.

// A new sale or delivery, its ledger row, and its effect on the customer, stock and deposits.
bool PostNewOrder(const OrderEntry& entry);
// Rewrites a stored order from the entry and moves every counter by the difference.
bool PostOrderChange(const OrderEntry& entry, qlonglong orderId);
// The order tab's telephone order, dated as entered: settle mode "1", unpaid; a customer of type
// "11" sells to us as a supplier. `alongside` runs in the same transaction, after the posting.
bool PostQuickOrder(const OrderEntry& entry, const QString& custType,
                    const std::function<void()>& alongside = {});
// Purchases from a supplier: the twins of the sale postings, stock and ledger the other way.
bool PostNewPurchase(const OrderEntry& entry);
bool PostPurchaseChange(const OrderEntry& entry, qlonglong orderId);

// Why the last posting answered false (the database's text); empty after a commit.
QString LastPostingFailure();
