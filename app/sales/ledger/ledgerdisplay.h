#pragma once

#include "data/dataset.h"

// How the ledger window and the profit query show CostInfo rows: captions of section "费用信息", the
// type as "收入", "支出" or "不记帐" whatever the dictionary calls it, amounts as money.
void ApplyLedgerDisplay(DataSet& rows);
