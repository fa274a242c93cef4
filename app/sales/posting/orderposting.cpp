/*
 * Entry points for saving orders: each picks the posting group from the type's position and runs
 * that group's new or change procedure through RunPosting, as a sale or as a purchase. Types that
 * are not posted answer true without writing anything. Unknown types go through a rejecting
 * posting so a reason is left for LastPostingFailure. A quick order forces its settle fields and
 * runs an optional callback in the same transaction.
 */
#include "sales/posting/orderposting.h"

#include "sales/posting/goodsposting.h"
#include "sales/posting/postingsupport.h"
#include "sales/posting/quickposting.h"
#include "sales/posting/ticketposting.h"
#include "sales/posting/waterposting.h"

using posting::Direction;

namespace {

// A type beyond the dictionary's seven has no rules; the caller learns why nothing was saved.
bool RejectUnknownType() {
    // Going through RunPosting records the rejection text and answers false exactly like a
    // rolled-back posting.
    return posting::RunPosting([] { throw posting::PostingRejected("订单类型没有记帐规则"); });
}

bool PostNew(const OrderEntry& entry, Direction direction) {
    switch (GroupOfPosition(entry.OrderTypePosition)) {
        case PostingGroup::Water:
            return posting::RunPosting([&] { posting::PostWaterNew(entry, direction); });
        case PostingGroup::Tickets:
            return posting::RunPosting([&] { posting::PostTicketsNew(entry, direction); });
        case PostingGroup::DepositGoods:
            return posting::RunPosting([&] { posting::PostDepositGoodsNew(entry, direction); });
        case PostingGroup::PlainGoods:
            return posting::RunPosting([&] { posting::PostPlainGoodsNew(entry, direction); });
        case PostingGroup::NotPosted:
            // Nothing is written, yet the caller sees success.
            return true;
        case PostingGroup::Unknown:
            // Leaving the switch leads to the rejection, so each enumerator has an outcome.
            break;
    }
    return RejectUnknownType();
}

bool PostChange(const OrderEntry& entry, qlonglong orderId, Direction direction) {
    switch (GroupOfPosition(entry.OrderTypePosition)) {
        case PostingGroup::Water:
            return posting::RunPosting([&] { posting::PostWaterChange(entry, orderId, direction); });
        case PostingGroup::Tickets:
            return posting::RunPosting([&] { posting::PostTicketsChange(entry, orderId, direction); });
        case PostingGroup::DepositGoods:
            return posting::RunPosting([&] { posting::PostDepositGoodsChange(entry, orderId, direction); });
        case PostingGroup::PlainGoods:
            return posting::RunPosting([&] { posting::PostPlainGoodsChange(entry, orderId, direction); });
        case PostingGroup::NotPosted:
            return true;
        case PostingGroup::Unknown:
            break;
    }
    return RejectUnknownType();
}

}  // namespace

bool PostNewOrder(const OrderEntry& entry) {
    return PostNew(entry, Direction::Sale);
}

bool PostOrderChange(const OrderEntry& entry, qlonglong orderId) {
    return PostChange(entry, orderId, Direction::Sale);
}

bool PostNewPurchase(const OrderEntry& entry) {
    return PostNew(entry, Direction::Purchase);
}

bool PostPurchaseChange(const OrderEntry& entry, qlonglong orderId) {
    return PostChange(entry, orderId, Direction::Purchase);
}

bool PostQuickOrder(const OrderEntry& entry, const QString& custType,
                    const std::function<void()>& alongside) {
    const PostingGroup group = GroupOfPosition(entry.OrderTypePosition);
    // Checked here because the quick posting does not branch by group.
    if (group == PostingGroup::NotPosted)
        return true;
    if (group == PostingGroup::Unknown)
        return RejectUnknownType();
    // A copy, so the caller's entry keeps its own settle fields.
    OrderEntry quick = entry;
    quick.SettleMode = QStringLiteral("1");
    quick.SettleStatus = QStringLiteral("2");
    // Only a trimmed "11" marks the customer as a supplier.
    const bool fromSupplier = custType.trimmed() == QLatin1String("11");
    return posting::RunPosting([&] {
        posting::PostQuick(quick, fromSupplier);
        // Runs after PostQuick in the same transaction, so a database error in it rolls back the
        // quick posting too.
        if (alongside)
            alongside();
    });
}

QString LastPostingFailure() {
    return posting::LastFailure();
}
