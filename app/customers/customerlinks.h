#pragma once

#include <QString>
#include <functional>

#include "sales/settlement/unpaidsettlement.h"

class QWidget;
class TCustForm;

// Windows of other subsystems that the customer windows open. Each registers its opener here when it
// is built; until then the button that would open it stays disabled. Tests put their own in place.
struct CustomerLinks {
    // The settlement of unpaid orders for one customer; answers what it lowered the customer's unpaid
    // amount and ticket count by, so that the caller lowers its own fields.
    std::function<UnpaidSettlement(QWidget* parent, const QString& custId, const QString& custName)>
        openSettlement;
    // The batch import of customers from a workbook into the customer tab's list.
    std::function<void(TCustForm& tab)> runBatchImport;
};

CustomerLinks& CustLinks();
