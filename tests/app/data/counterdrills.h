#pragma once

#include <QList>
#include <QStringList>
#include <memory>

class QProcess;
class TestDatabase;

// Counters posting side by side: each one a korvane-postdrill on the test's data source.
std::unique_ptr<QProcess> startDrill(const QStringList& arguments);

// Runs the drills side by side; the counts of their postings and refusals, summed.
bool runDrills(const QList<QStringList>& runs, int* posted, int* refused);
// Waits for drills already started; their counts summed as runDrills sums them.
bool finishDrills(const std::vector<std::unique_ptr<QProcess>>& drills, int* posted, int* refused);

// The figures of two counters' `each` orders posted one after the other, in a shop of their own: what
// the same postings made side by side must add up to.
QStringList sequentialFigures(int each);

// What the postings add up to: stock, the customers' counters, deposits and the ledger's totals. The
// same orders give the same figures in whatever order the counters posted them.
QStringList figures(TestDatabase& db);

// What holds whenever every posting is whole: each order has its own ledger row and no ledger row is
// without its order, and the customers' counters are the sums over their orders.
void checkWholePostings(TestDatabase& db);
