/*
 * Tests morningsheet::Build, which turns the day's orders into one sheet per deliverer with
 * ordered stops, product totals, buckets to collect and money to collect. The data-driven test
 * builds orders with order(), runs Build and compares each sheet rendered as one line by
 * described(); the last test checks what a single stop keeps from its orders.
 */
#include <QtTest>

#include "delivery/morningsheet.h"

using morningsheet::Order;

namespace {

// An order of the day: deliverer, customer, area, place (-1: none), address, product, quantity, amount,
// settle status and mode, order type.
Order order(const QString& deliverer, const QString& custId, const QString& area, int place,
            const QString& address, const QString& product = QStringLiteral("纯净水"), qint64 quantity = 1,
            double total = 10, const QString& status = QStringLiteral("1"),
            const QString& mode = QStringLiteral("3"), const QString& type = QStringLiteral("1")) {
    // The counter is static, so every order made anywhere in the run gets a distinct ID, starting
    // at 1.
    static qint64 id = 0;
    Order o;
    o.orderId = ++id;
    o.deliverer = deliverer;
    o.custId = custId;
    // The name is derived from the ID, so orders with the same ID agree on it.
    o.custName = custId + QStringLiteral("名");
    o.area = area;
    o.place = place;
    o.address = address;
    o.product = product;
    o.quantity = quantity;
    // Built from the double, e.g. 12.5 prints as 12.50 in described().
    o.total = Money::fromDouble(total);
    o.settleStatus = status;
    o.settleMode = mode;
    o.orderType = type;
    return o;
}

// Works on a copy and returns it with the owed buckets set.
Order owing(Order o, qint64 buckets) {
    o.owedBuckets = buckets;
    return o;
}

// Each sheet as "deliverer: stops in order | product totals | buckets to collect | money to collect".
QStringList described(const QVector<morningsheet::DelivererSheet>& sheets) {
    QStringList lines;
    for (const auto& sheet : sheets) {
        QStringList stops;
        for (const auto& stop : sheet.stops)
            stops << stop.custId;
        QStringList totals;
        // Totals print in productTotals' own order, which the expected strings fix.
        for (const auto& [product, quantity] : sheet.productTotals)
            totals << product + QLatin1Char('=') + QString::number(quantity);
        lines << QStringLiteral("%1: %2 | %3 | %4 | %5")
                     .arg(sheet.deliverer, stops.join(QLatin1Char(' ')), totals.join(QLatin1Char(' ')))
                     .arg(sheet.bucketsToCollect)
                     .arg(sheet.moneyToCollect.toFixed2());
    }
    return lines;
}

}  // namespace

class TestMorningSheet : public QObject {
    Q_OBJECT
private slots:
    void routeOrderAndTotals_data() {
        QTest::addColumn<QVector<Order>>("orders");
        QTest::addColumn<QStringList>("sheets");
        const QString a = QStringLiteral("甲");
        const QString b = QStringLiteral("乙");
        // Within area 01, placed stops come by place (C3 at 2, C2 at 5), then unplaced ones by
        // address (C4 before C5); area 02 follows, and the blank area C6 goes last; six orders of
        // 1 give a total of 6.
        QTest::newRow("area, then place, then address")
            << QVector<Order>{order(a, "C1", "02", 1, "东街1号"), order(a, "C2", "01", 5, "西街9号"),
                              order(a, "C3", "01", 2, "北街3号"), order(a, "C4", "01", -1, "A路"),
                              order(a, "C5", "01", -1, "B路"),    order(a, "C6", "", 1, "南街")}
            << QStringList{"甲: C3 C2 C4 C5 C1 C6 | 纯净水=6 | 0 | 0.00"};
        // Empty and whitespace-only deliverers share one sheet under the unnamed label, listed
        // after the named ones, with C1 before C3.
        QTest::newRow("deliverers by name, unnamed last")
            << QVector<Order>{order("", "C1", "01", 1, "x"), order(b, "C2", "01", 1, "x"),
                              order(QStringLiteral("  "), "C3", "01", 2, "x"), order(a, "C4", "01", 1, "x")}
            << QStringList{"乙: C2 | 纯净水=1 | 0 | 0.00", "甲: C4 | 纯净水=1 | 0 | 0.00",
                           "未指定送水工: C1 C3 | 纯净水=2 | 0 | 0.00"};
        // C1's three orders make one stop, and its two water orders of 2 and 3 sum to 5.
        QTest::newRow("one stop per customer, products summed")
            << QVector<Order>{order(a, "C1", "01", 1, "x", "纯净水", 2),
                              order(a, "C1", "01", 1, "x", "矿泉水", 1),
                              order(a, "C1", "01", 1, "x", "纯净水", 3, 10, "1", "3", "1")}
            << QStringList{"甲: C1 | 矿泉水=1 纯净水=5 | 0 | 0.00"};
        // Expected 32.50 is C1's 12.50 plus C2's 20.00; all three C3 orders add nothing with their
        // status and mode codes.
        QTest::newRow("money to collect: unpaid and cash orders, not tickets or free")
            << QVector<Order>{order(a, "C1", "01", 1, "x", "纯净水", 1, 12.5, "2", "3"),
                              order(a, "C2", "01", 2, "x", "纯净水", 1, 20, "1", "1"),
                              order(a, "C3", "01", 3, "x", "纯净水", 1, 99, "1", "2"),
                              order(a, "C3", "01", 3, "x", "纯净水", 1, 7.25, "2", "5"),
                              order(a, "C3", "01", 3, "x", "纯净水", 1, 8, "2", "2")}
            << QStringList{"甲: C1 C2 C3 | 纯净水=5 | 0 | 32.50"};
        // C1's two orders count its 2 owed buckets once, C2 adds 3 and C3's -1 adds nothing: 2 + 3
        // = 5.
        QTest::newRow("owed buckets once per stop")
            << QVector<Order>{owing(order(a, "C1", "01", 1, "x"), 2), owing(order(a, "C1", "01", 1, "x"), 2),
                              owing(order(a, "C2", "01", 2, "x"), 3), owing(order(a, "C3", "01", 3, "x"), -1)}
            << QStringList{"甲: C1 C2 C3 | 纯净水=4 | 5 | 0.00"};
        // Orders of types 2, 3 and 4 are kept; types 6 and 7 leave no stop and no total.
        QTest::newRow("only what a deliverer takes out")
            << QVector<Order>{order(a, "C1", "01", 1, "x", "桶", 1, 10, "1", "3", "2"),
                              order(a, "C2", "01", 2, "x", "水票", 1, 10, "1", "3", "3"),
                              order(a, "C3", "01", 3, "x", "饮水机", 1, 10, "1", "3", "4"),
                              order(a, "C4", "01", 4, "x", "杯子", 1, 10, "1", "3", "6"),
                              order(a, "C5", "01", 5, "x", "其它", 1, 10, "1", "3", "7")}
            << QStringList{"甲: C1 C2 C3 | 桶=1 水票=1 饮水机=1 | 0 | 0.00"};
        // No orders yields no sheet at all, not an empty one.
        QTest::newRow("no orders") << QVector<Order>{} << QStringList{};
    }
    void routeOrderAndTotals() {
        QFETCH(QVector<Order>, orders);
        QFETCH(QStringList, sheets);
        QCOMPARE(described(morningsheet::Build(orders)), sheets);
    }

    // A stop keeps what the deliverer needs at the door: the orders' memos and the customer's details.
    void aStopCarriesItsMemosAndOrders() {
        // Only the first order carries a memo and a tel; the second, for the same customer, has
        // another product.
        Order first = order(QStringLiteral("甲"), "C1", "01", 1, "东街1号");
        first.memo = QStringLiteral("放门口");
        first.tel = QStringLiteral("13912345678");
        Order second = order(QStringLiteral("甲"), "C1", "01", 1, "东街1号", "矿泉水");
        const auto sheets = morningsheet::Build({first, second});
        QCOMPARE(sheets.size(), 1);
        const morningsheet::Stop& stop = sheets[0].stops.at(0);
        // The second order's missing memo adds no empty entry.
        QCOMPARE(stop.memos, QStringList{QStringLiteral("放门口")});
        // Order IDs are kept in input order.
        QCOMPARE(stop.orderIds, (QVector<qint64>{first.orderId, second.orderId}));
        QCOMPARE(stop.tel, QStringLiteral("13912345678"));
        QCOMPARE(stop.products.size(), 2);
        // The first product listed is the first order's, the default product.
        QCOMPARE(stop.products.at(0).product, QStringLiteral("纯净水"));
    }
};

QTEST_MAIN(TestMorningSheet)
#include "tst_morningsheet.moc"
