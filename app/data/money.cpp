/*
 * Converts doubles and text to a count of ten-thousandths and formats that count, either in its
 * shortest form or rounded to cents; both formatters work on the magnitude and add the sign last.
 */
#include "data/money.h"

#include <cmath>

Money Money::fromDouble(double value) {
    return Money(std::llround(value * Scale));
}

bool Money::parse(const QString& text, Money* out) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    *out = fromDouble(value);
    return true;
}

QString Money::toString() const {
    const qint64 magnitude = units_ < 0 ? -units_ : units_;
    QString text = QString::number(magnitude / Scale);
    qint64 fraction = magnitude % Scale;
    if (fraction != 0) {
        // Padding to four digits keeps a small fraction in its place: -625 units give magnitude
        // 625 and fraction "0625", so "-0.0625"; 125000 units give "5000", chopped to "12.5".
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return units_ < 0 ? QLatin1Char('-') + text : text;
}

QString Money::toFixed2() const {
    // Round half away from zero to cents.
    const qint64 cents = (units_ >= 0 ? units_ + 50 : units_ - 50) / 100;
    // Integer division truncates toward zero, so 1255 units become 13 cents and -1255 become -13.
    const qint64 magnitude = cents < 0 ? -cents : cents;
    QString text = QString::number(magnitude / 100) + QLatin1Char('.') +
                   QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('-') + text : text;
}

Money Money::times(double factor) const {
    return fromDouble(toDouble() * factor);
}
