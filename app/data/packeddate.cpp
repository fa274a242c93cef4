#include "data/packeddate.h"

namespace {

constexpr char Pattern[] = "0000-00-00 00:00:00";
constexpr qsizetype PatternLength = sizeof Pattern - 1;

}  // namespace

std::optional<qint64> PackDateText(const char* text, qsizetype length) {
    if (length != PatternLength)
        return std::nullopt;
    qint64 packed = 0;
    for (qsizetype i = 0; i < PatternLength; ++i) {
        const char c = text[i];
        if (Pattern[i] != '0') {
            if (c != Pattern[i])
                return std::nullopt;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        packed = packed * 10 + (c - '0');
    }
    return packed;
}

QString UnpackDateText(qint64 packed) {
    QString text(PatternLength, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = PatternLength - 1; i >= 0; --i) {
        if (Pattern[i] != '0') {
            out[i] = QLatin1Char(Pattern[i]);
            continue;
        }
        out[i] = QLatin1Char(char('0' + packed % 10));
        packed /= 10;
    }
    return text;
}
