#pragma once

#include <QString>
#include <functional>

class QDoubleSpinBox;
class QSpinBox;
class QWidget;
class TCustForm;

// Windows of other subsystems that the customer windows open. Each registers its opener here when it
// is built; until then the button that would open it stays disabled.
struct CustomerLinks {
    // The settlement of unpaid orders for one customer; it updates the unpaid amount and the ticket
    // count it is handed when it settles.
    std::function<void(QWidget* parent, const QString& custId, const QString& custName,
                       QDoubleSpinBox* unPayAmt, QSpinBox* ticketCount)>
        openSettlement;
    // The batch import of customers from a workbook into the customer tab's list.
    std::function<void(TCustForm& tab)> runBatchImport;
};

CustomerLinks& CustLinks();
