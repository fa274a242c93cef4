#pragma once

#include <QString>

class TestDatabase;

// Writes one CostInfo row as the ledger window or a posting would have written it.
void AddLedgerRow(TestDatabase& db, const QString& date, const QString& name, const QString& type,
                  double amount, double real, const QString& source = QStringLiteral("2"), bool valid = true);
