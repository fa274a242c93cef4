#include "customers/customerlinks.h"

#include "customers/batchimport/importcustomers.h"
#include "customers/tcustform.h"
#include "customers/tshowinfoform.h"
#include "data/dmwater.h"
#include "sales/tunpaydetlform.h"

CustomerLinks& CustLinks() {
    static CustomerLinks links = [] {
        CustomerLinks built;
        built.openSettlement = [](QWidget* parent, const QString& custId, const QString& custName) {
            return ShowUnpaidOrders(custId, custName, parent);
        };
        built.runBatchImport = [](TCustForm& tab) {
            // The report window is created with the main window; without it there is nowhere to report.
            if (TShowInfoForm* report = ShowInfoForm())
                ImportCustomers(DataModule(), *report,
                                {[&tab] { tab.ReloadCustomers(); }, [&tab] { tab.ShowCustomerCount(); }},
                                tab.window());
        };
        return built;
    }();
    return links;
}
