#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

#include "data/money.h"
#include "sales/posting/orderentry.h"

// Building blocks shared by the group postings. Internal to the posting module.
namespace posting {

// Sales and purchases share their statements; stock and ledger run the other way for purchases.
enum class Direction { Sale, Purchase };

// A posting that cannot be written as entered (no stored order, a mode the group does not book).
class PostingRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Begins a transaction, runs the statements, commits; rolls back and answers false on any error,
// whose text goes to failure when given.
bool RunPosting(const std::function<void()>& statements, QString* failure = nullptr);

// Runs a statement that changes data, and a select whose rows are only counted.
void Execute(const QString& sql);
bool HasRows(const QString& sql);
// The first cell of "Select Max(<column>) from <table>".
qlonglong MaxKey(const QString& sql);

// "Update ProductInfo Set QuantityInStore = QuantityInStore " + movement ("+ 3", "- 3").
QString StockUpdate(const QString& movement);

// Counts are written as whole numbers: the fraction of an entered value is cut off.
qlonglong Whole(double value);
QString Count(qlonglong value);
// A date and time in value lists and set clauses, quoted.
QString DateTimeValue(const QDateTime& dateTime);
// The customer number as every statement writes it.
QString CustomerKey(const OrderEntry& entry);

// Settle codes, compared without blanks.
QString Code(const QString& code);
bool IsPaid(const QString& status);
bool IsUnpaid(const QString& status);

// "Insert into Orders (" ... ") " + "Values(" values ")"; the columns are the caller's fragments.
QString OrderInsert(const QString& columns, const QStringList& values);
// Inserts the order row and answers its new number.
qlonglong InsertOrder(const QString& columns, const QStringList& values);
// The values every order insert starts with: the columns InsertOrder names itself, then Quantity,
// OnePrice and TotalPrice.
QStringList OrderLeadValues(const OrderEntry& entry);

// The ledger row of a new order, linked to the order. An empty type rejects the posting.
void InsertLedgerRow(const OrderEntry& entry, qlonglong orderId, const QString& costType);
// The quick entry's ledger row: number unquoted, nothing received yet.
void InsertQuickLedgerRow(const OrderEntry& entry, qlonglong orderId, const QString& costType);
// Updates the ledger row of a changed order; an empty type keeps the stored one.
void UpdateLedgerRow(const OrderEntry& entry, qlonglong costId, const QString& costType);
// A purchase books income as expense and the other way round.
QString LedgerTypeFor(Direction direction, const QString& saleType);

// Water and tickets book the payment modes "1" to "4" and the no-charge mode "5"; other modes
// have no ledger type.
QString PaymentLedgerType(const QString& mode, Direction direction);
bool IsPaymentMode(const QString& mode);

// The stored order a change starts from.
struct StoredOrder {
    double Quantity = 0;
    Money TotalPrice;
    double ReturnBuckets = 0;
    double OweBuckets = 0;
    double RentBuckets = 0;
    Money RentAmount;
    QString BackBucketType;
    QString SettleMode;    // trimmed
    QString SettleStatus;  // trimmed
    qlonglong CostID = 0;
};
StoredOrder ReadStoredOrder(qlonglong orderId);

// "SettleDate = " now "," when an unpaid order becomes paid; empty otherwise.
QString SettleDateOnChange(const StoredOrder& stored, const OrderEntry& entry);

// The unpaid-amount movement of a change: "- " amount, "+ " amount, or empty for none.
QString UnpaidMovement(const StoredOrder& stored, const OrderEntry& entry);
// The goods groups' own statement for it, run only when there is a movement.
void UpdateUnpaidOnChange(const StoredOrder& stored, const OrderEntry& entry);

}  // namespace posting
