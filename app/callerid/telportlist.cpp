/*
 * Splits and joins the ";"-separated port lists stored in section TelDevice.
 */
#include "callerid/telportlist.h"

QString TakePortItem(QString& list) {
    const int end = list.indexOf(QLatin1Char(';'));
    if (end < 0) {
        const QString item = list.trimmed();
        list.clear();
        return item;
    }
    // The item before ";" is returned untrimmed: "1;3;" gives "1" and leaves "3;".
    const QString item = list.left(end);
    list.remove(0, end + 1);
    return item;
}

TelPortList ParseTelPortList(int count, const QString& listText) {
    QString text = listText;
    TelPortList list;
    // Example: count 3 and "1;x;" give ports [1] and badItems ["x"], then stop because the rest is
    // empty.
    for (int i = 0; i < count && !text.trimmed().isEmpty(); ++i) {
        const QString item = TakePortItem(text);
        bool whole = false;
        const int port = item.trimmed().toInt(&whole);
        if (whole)
            list.ports.append(port);
        else
            list.badItems.append(item);
    }
    return list;
}

QString TelPortListText(const QList<int>& ports) {
    QString text;
    for (int port : ports)
        text += QString::number(port) + QLatin1Char(';');
    return text;
}
