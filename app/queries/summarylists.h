#pragma once

#include <QString>
#include <QStringList>

// The name lists of the summary windows, in the order the tables give them. The delivery, sales and
// salary summaries read them alike, so that each starts with the same employee and product and their
// first searches agree.

// Every EmployeeName of "Select * from EmployeeInfo".
QStringList SummaryEmployeeNames();
// Every ProductName of "Select * from ProductInfo where ProductType = " + the quoted type.
QStringList SummaryProductNames(const QString& typeCode);
