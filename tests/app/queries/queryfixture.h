#pragma once

#include <QString>

class TestDatabase;

// A small shop for the queries, on top of the customers of AddCustomers: two delivery men, the products
// 纯净水 and 矿泉水 (water), 空桶 (buckets) and 水票 (tickets), and these orders:
//   1  2026-12-01 10:00:00  water    C001  纯净水 3 × 12.5 = 37.5, 2 back, 1 owed, 小王, washed, salary 1.5
//   2  2026-12-01 23:59:59  water    D100  纯净水 2 × 10 = 20, 2 back, 1 bucket lent for 30, unpaid, 小李, 1
//   3  2026-12-02 00:00:00  tickets  C001  水票 10 × 10 = 100
//   4  2026-12-03 09:00:00  water    s-01  纯净水 50 × 5 = 250, 小王, salary 5
//   5  2026-12-05 12:00:00  buckets  C002  空桶 1 × 15 = 15
//   6  2026-11-30 18:00:00  water    C002  矿泉水 4 × 8 = 32, 小李, salary 2
void AddShop(TestDatabase& db);
