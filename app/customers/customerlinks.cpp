/*
 * Builds the link table once, on the first call, with the settlement opener set and runBatchImport
 * left empty.
 */
#include "customers/customerlinks.h"

#include "sales/tunpaydetlform.h"

CustomerLinks& CustLinks() {
    static CustomerLinks links = [] {
        CustomerLinks built;
        built.openSettlement = [](QWidget* parent, const QString& custId, const QString& custName) {
            return ShowUnpaidOrders(custId, custName, parent);
        };
        return built;
    }();
    return links;
}
