#pragma once

#include <QString>

class DataSet;

// Rules of the customer list that need no widget.

// Customer type code of suppliers.
inline const QString SupplierTypeCode = QStringLiteral("11");

// "S" for a supplier (trimmed type code "11"), "C" for any other customer.
QString CustomerKindOfType(const QString& custTypeCode);

// Rows of the list and rows with an unpaid amount above 0.
struct CustomerCounts {
    int rows = 0;
    int debtors = 0;
};
CustomerCounts CountCustomers(const DataSet& customers);
// The customer tab's line for the main window's status panel.
QString CustomerCountText(const CustomerCounts& counts);

// The quick entry's search fields, trimmed by the caller; an empty field adds no condition.
struct CustomerSearch {
    QString custId;
    QString tel;
    QString custName;
    QString custTypeName;  // the chosen name; empty when none is chosen
    QString custTypeCode;  // its dictionary code
    QString custAddr;
    QString contactName;
};
QString CustomerSearchSql(const CustomerSearch& search);

// The quick entry's new customer: the most used fields, every other column at its default.
struct QuickCustomer {
    QString custId;
    QString contactTel;
    QString custName;
    QString custTypeCode;
    QString custAddr;
    QString contactName;
};
QString QuickCustomerInsertSql(const QuickCustomer& customer);
