/*
 * Builds one CostInfo insert from its arguments and runs it on the test database. The name is
 * quoted with QuotedStr, amounts are written as shortest decimals and validity through YesNoText.
 */
#include "ledgerrows.h"

#include "data/sqltext.h"
#include "testdatabase.h"

void AddLedgerRow(TestDatabase& db, const QString& date, const QString& name, const QString& type,
                  double amount, double real, const QString& source, bool valid) {
    // Date, type and source go between plain single quotes without escaping.
    db.dm().ExecSql(
        "Insert into CostInfo (CostDate, CostName, CostType, CostAmt, RealAmt, Memo, AgentName, "
        "MoneySrc, IsValid) Values('" +
        date + "'," + QuotedStr(name) + ",'" + type + "'," + ShortestDecimal(amount) + "," +
        ShortestDecimal(real) + ",'','admin','" + source + "'," + YesNoText(valid) + ")");
}
