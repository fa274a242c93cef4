#pragma once

#include "data/dataset.h"
#include "data/money.h"

// The sums of the profit query over ledger rows (CostInfo).
struct ProfitFigures {
    Money incomeDue;
    Money incomeReceived;
    Money expenseDue;
    Money expensePaid;

    Money incomeOutstanding() const { return incomeDue - incomeReceived; }
    Money expenseOutstanding() const { return expenseDue - expensePaid; }
    // Only money actually received and paid counts.
    Money profit() const { return incomeReceived - expensePaid; }
};

// Income ("I") and expense ("O") of the rows listed; rows not booked ("N") and rows of any other type
// count nowhere. The query lists no row deleted in the ledger window, so the grid adds up to the sums.
ProfitFigures SumProfitFigures(const DataSet& rows);
