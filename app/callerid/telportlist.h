#pragma once

#include <QString>
#include <QStringList>

// Reads the port lists of section TelDevice and writes them back.
struct TelPortList {
    QList<int> ports;      // the whole numbers found, in order
    QStringList badItems;  // items that are not whole numbers
};

// Takes the next item off the front of a ";"-separated list: the text before the first ";", which goes
// with it; when no ";" is left, the whole rest, trimmed, after which the list is empty.
QString TakePortItem(QString& list);
// Up to count items of a ";"-separated list; the taking stops early when the rest is empty.
TelPortList ParseTelPortList(int count, const QString& text);
// Each port followed by ";": "1;3;".
QString TelPortListText(const QList<int>& ports);
