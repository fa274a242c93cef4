#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "sales/posting/orderentry.h"
#include "testdatabase.h"

// A shop with one customer (C01), one supplier (S01) and stock of water (100), empty buckets (10),
// water tickets (50), a dispenser lent against deposit (20) and cups (30); the clock stands at
// 2026-12-12 09:30:00 and admin is logged on.
class PostingFixture {
public:
    PostingFixture();

    TestDatabase db;

    // A paid water delivery of three buckets for C01, two empties back, one owed, washed.
    static OrderEntry waterOrder();
    // Two water tickets for C01, paid.
    static OrderEntry ticketOrder();
    // Two dispensers (type "4") at 100 for C01, paid.
    static OrderEntry dispenserOrder();
    // Four cups (type "6") at 2.5 for C01, paid.
    static OrderEntry cupOrder();
    // The entry with another quantity, its total at the unit price.
    static OrderEntry withQuantity(OrderEntry entry, double quantity);
    static OrderEntry forSupplier(OrderEntry entry);

    // The statements a call sent, as written.
    QStringList statementsOf(const std::function<void()>& action);
    QString customer(const QString& column, const QString& custId = QStringLiteral("C01"));
    QString stock(const QString& type, const QString& product);
    // Every row of the five tables the postings write, as text.
    QString snapshot();
    // A trigger that makes the given event on a table fail.
    void failOn(const QString& event, const QString& table);
};
