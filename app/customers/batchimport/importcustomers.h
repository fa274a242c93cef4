#pragma once

#include <QString>
#include <functional>

class QWidget;
class TDMWater;
class TShowInfoForm;

// What the import asks of the customer tab when it ends.
struct CustomerTabRefresh {
    std::function<void()> ReloadCustomers;
    std::function<void()> ShowCustomerCount;
};

// The click handler of BBtnBatch: asks for a workbook (.xls or .xlsx) and registers its customers,
// reporting every row in the message list window. The window the operator works in takes no input
// meanwhile; posted messages (a call, a refresh) wait until the import is over.
void ImportCustomers(TDMWater& dm, TShowInfoForm& infoForm, const CustomerTabRefresh& tab, QWidget* window);

// The same for a workbook already chosen.
void ImportCustomerWorkbook(const QString& path, TDMWater& dm, TShowInfoForm& infoForm,
                            const CustomerTabRefresh& tab, QWidget* window);
