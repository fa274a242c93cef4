#include "sales/ledger/profitfigures.h"

ProfitFigures SumProfitFigures(const DataSet& rows) {
    ProfitFigures figures;
    for (int row = 0; row < rows.recordCount(); ++row) {
        const QString type = rows.text(row, QStringLiteral("CostType")).trimmed();
        const Money due = rows.money(row, QStringLiteral("CostAmt"));
        const Money real = rows.money(row, QStringLiteral("RealAmt"));
        if (type == QLatin1String("I")) {
            figures.incomeDue += due;
            figures.incomeReceived += real;
        } else if (type == QLatin1String("O")) {
            figures.expenseDue += due;
            figures.expensePaid += real;
        }
    }
    return figures;
}
