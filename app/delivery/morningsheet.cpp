/*
 * Groups the day's orders into one sheet per deliverer. Orders of types a deliverer does not take
 * out are skipped; each other order is merged into the stop for its deliverer and customer, and
 * its quantity is added to that deliverer's product totals. Sheets come out in name order, with
 * the unnamed group last and only when it has stops. Each sheet's stops are then sorted into route
 * order, and its bucket and money totals are summed from its stops. A stop's customer details,
 * area, place and buckets come from the first order seen for that customer; later orders only add
 * products, money, memos and ids.
 */
#include "delivery/morningsheet.h"

#include <algorithm>
#include <tuple>

namespace morningsheet {

namespace {

const QString Unpaid = QStringLiteral("2");
const QString Cash = QStringLiteral("1");
const QString TicketMode = QStringLiteral("2");
const QString NoChargeMode = QStringLiteral("5");

// A blank or whitespace-only deliverer falls into the NoDeliverer group, so "" and "  " end up on
// one sheet.
QString delivererOf(const Order& order) {
    const QString name = order.deliverer.trimmed();
    return name.isEmpty() ? NoDeliverer : name;
}

// Area, then place (stops without one after those with one), then address; the customer number keeps
// equal stops in a fixed order. Stops without an area come last.
bool routeBefore(const Stop& a, const Stop& b) {
    const auto key = [](const Stop& s) {
        // Tuples compare element by element, and false sorts before true. So stops with an area
        // come before those without, and within an area placed stops come first: area "A", place 3
        // gives (false, "A", false, 3, …), which sorts before area "A", place -1, which gives
        // (false, "A", true, -1, …).
        return std::make_tuple(s.area.isEmpty(), s.area, s.place < 0, s.place, s.address, s.custId);
    };
    return key(a) < key(b);
}

Stop stopOf(const Order& order) {
    Stop stop;
    stop.custId = order.custId;
    stop.custName = order.custName;
    stop.address = order.address;
    stop.contact = order.contact;
    stop.tel = order.tel;
    stop.area = order.area.trimmed();
    stop.place = order.place;
    // A negative owed count collects no buckets. Products, money, memos and ids start empty; add
    // fills them.
    stop.bucketsToCollect = std::max<qint64>(0, order.owedBuckets);
    return stop;
}

void add(Stop& stop, const Order& order) {
    // Two orders of the same product for one customer, of 2 and 3, become one line of 5, kept
    // where the first order put it.
    auto line = std::find_if(stop.products.begin(), stop.products.end(),
                             [&](const ProductLine& l) { return l.product == order.product; });
    if (line == stop.products.end())
        stop.products.push_back({order.product, order.quantity});
    else
        line->quantity += order.quantity;
    stop.moneyToCollect += MoneyToCollect(order);
    if (!order.memo.trimmed().isEmpty())
        stop.memos << order.memo.trimmed();
    stop.orderIds << order.orderId;
}

}  // namespace

bool IsDeliveredType(const QString& orderType) {
    const QString code = orderType.trimmed();
    return code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3") ||
           code == QLatin1String("4");
}

Money MoneyToCollect(const Order& order) {
    const QString mode = order.settleMode.trimmed();
    // Tickets pay in tickets, and a no-charge order is never owed.
    if (mode == TicketMode || mode == NoChargeMode)
        return {};
    // Read as (unpaid || cash) ? total : zero, since || binds tighter than ?:.
    return order.settleStatus.trimmed() == Unpaid || mode == Cash ? order.total : Money();
}

QVector<DelivererSheet> Build(const QVector<Order>& orders) {
    std::map<QString, DelivererSheet> byName;
    DelivererSheet unassigned{NoDeliverer, {}, {}, 0, {}};
    // A day holds thousands of stops: each customer's stop is found by its deliverer and number.
    std::map<std::pair<QString, QString>, int> stopIndex;
    for (const Order& order : orders) {
        if (!IsDeliveredType(order.orderType))
            continue;
        const QString name = delivererOf(order);
        // Looking up byName[name] creates an empty sheet on first use, and the next line names it.
        // References into a std::map stay valid while other entries are inserted.
        DelivererSheet& sheet = name == NoDeliverer ? unassigned : byName[name];
        sheet.deliverer = name;
        // emplace keeps an existing entry. A new entry records the stop count before the push,
        // which is the index of the stop pushed next. The indices stay right because stops are
        // only appended until the sort, which runs after the index is no longer used.
        const auto [found, isNew] = stopIndex.emplace(std::make_pair(name, order.custId), sheet.stops.size());
        if (isNew)
            sheet.stops.push_back(stopOf(order));
        add(sheet.stops[found->second], order);
        sheet.productTotals[order.product] += order.quantity;
    }
    QVector<DelivererSheet> sheets;
    // std::map iterates in key order, so the named sheets come out sorted by name.
    for (auto& [name, sheet] : byName)
        sheets.push_back(std::move(sheet));
    if (!unassigned.stops.isEmpty())
        sheets.push_back(std::move(unassigned));
    for (DelivererSheet& sheet : sheets) {
        // The key ends with the customer number, which is unique within a sheet, so no two stops
        // compare equal.
        std::stable_sort(sheet.stops.begin(), sheet.stops.end(), routeBefore);
        for (const Stop& stop : sheet.stops) {
            // Totals are summed after merging, from each stop's clamped buckets and collected
            // money.
            sheet.bucketsToCollect += stop.bucketsToCollect;
            sheet.moneyToCollect += stop.moneyToCollect;
        }
    }
    return sheets;
}

}  // namespace morningsheet
