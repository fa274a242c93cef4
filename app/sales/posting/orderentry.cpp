/*
 * Maps an order type's 1-based position in the type dictionary to the posting rules it follows,
 * and builds the refusal text for types that are not booked.
 */
#include "sales/posting/orderentry.h"

PostingGroup GroupOfPosition(int position) {
    switch (position) {
        case 1:
            return PostingGroup::Water;
        case 2:
        case 4:
        case 5:
            return PostingGroup::DepositGoods;
        case 3:
            return PostingGroup::Tickets;
        case 6:
            return PostingGroup::PlainGoods;
        case 7:
            return PostingGroup::NotPosted;
        // Position 0 and any position past 7 have no rules.
        default:
            return PostingGroup::Unknown;
    }
}

QString NotBookedTypeMessage(const QString& typeName) {
    return QStringLiteral("订单类型“") + typeName.trimmed() + QStringLiteral("”不记帐,不能保存!");
}
