#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Fixed-point currency with four decimals. Values read from the engine are rounded to four
// decimals; sums are taken here, so they come out exact.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static Money fromDouble(double value);
    // Parses a plain decimal ("12.5", "-3", " 0.125 "); false when the text is no number.
    static bool parse(const QString& text, Money* out);

    qint64 units() const { return units_; }
    double toDouble() const { return double(units_) / Scale; }
    // Shortest decimal form without trailing zeros: 12.5, 3, -0.0625.
    QString toString() const;
    // Two decimals, as grids and slips show money: 12.50.
    QString toFixed2() const;

    Money operator+(Money o) const { return Money(units_ + o.units_); }
    Money operator-(Money o) const { return Money(units_ - o.units_); }
    Money operator-() const { return Money(-units_); }
    Money& operator+=(Money o) {
        units_ += o.units_;
        return *this;
    }
    Money& operator-=(Money o) {
        units_ -= o.units_;
        return *this;
    }
    // Rounded to four decimals, half away from zero.
    Money times(double factor) const;
    bool operator==(Money o) const { return units_ == o.units_; }
    bool operator!=(Money o) const { return units_ != o.units_; }
    bool operator<(Money o) const { return units_ < o.units_; }
    bool isZero() const { return units_ == 0; }

private:
    constexpr explicit Money(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

Q_DECLARE_METATYPE(Money)
