/*
 * Copies whole characters of the title while their GBK bytes still fit in 63; forty two-byte
 * Chinese characters stop after the 31st, at 62 bytes.
 */
#include "mainform/traytip.h"

#include <QStringEncoder>

QString TrayTipOf(const QString& title) {
    constexpr int MaxBytes = 63;
    QStringEncoder gbk("GBK");
    QString tip;
    int bytes = 0;
    for (int i = 0; i < title.size();) {
        // A surrogate pair is measured and copied together, so a character outside the basic plane
        // is never split.
        const int length = title.at(i).isHighSurrogate() && i + 1 < title.size() ? 2 : 1;
        const QString character = title.mid(i, length);
        const int size = QByteArray(gbk.encode(character)).size();
        if (bytes + size > MaxBytes)
            break;
        tip += character;
        bytes += size;
        i += length;
    }
    return tip;
}
