#include "data/columnvalues.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// A text UTF-8 cannot carry (a lone surrogate a window holds while the operator types) is kept as its
// UTF-16 units, marked in its length, so that a data set hands back exactly what it was given.
constexpr quint32 Utf16Cell = 0x80000000u;

bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

}  // namespace

bool ColumnValues::holdsText() const {
    switch (kind_) {
        case FieldKind::Integer:
        case FieldKind::Number:
        case FieldKind::Money:
        case FieldKind::YesNo:
            return false;
        default:
            return true;
    }
}

void ColumnValues::reserve(int rows) {
    nulls_.reserve(size_t(rows));
    if (holdsText())
        texts_.reserve(size_t(rows));
    else
        words_.reserve(size_t(rows));
}

ColumnValues::TextCell ColumnValues::store(const char* text, qsizetype length) {
    // A cell's start is 32 bits wide and its length 31: a column never holds 4 GB of text.
    if (utf8_.size() + size_t(length) > std::numeric_limits<quint32>::max() || quint32(length) >= Utf16Cell)
        throw std::length_error("a column of a list holds more than 4 GB of text");
    TextCell cell{quint32(utf8_.size()), quint32(length)};
    utf8_.insert(utf8_.end(), text, text + length);
    return cell;
}

void ColumnValues::appendNull() {
    nulls_.push_back(true);
    if (holdsText())
        texts_.push_back({});
    else
        words_.push_back(0);
}

void ColumnValues::appendUtf8(const char* text, qsizetype length) {
    nulls_.push_back(false);
    texts_.push_back(store(text, length));
}

void ColumnValues::appendWhole(qint64 value) {
    nulls_.push_back(false);
    words_.push_back(kind_ == FieldKind::YesNo ? qint64(value != 0) : value);
}

void ColumnValues::appendDecimal(double value) {
    nulls_.push_back(false);
    if (kind_ == FieldKind::Money) {
        words_.push_back(Money::fromDouble(value).units());
        return;
    }
    qint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    words_.push_back(bits);
}

void ColumnValues::append(const QVariant& value) {
    appendNull();
    set(size() - 1, value);
}

void ColumnValues::appendColumn(const ColumnValues& other) {
    nulls_.insert(nulls_.end(), other.nulls_.begin(), other.nulls_.end());
    words_.insert(words_.end(), other.words_.begin(), other.words_.end());
    if (other.texts_.empty())
        return;
    if (utf8_.size() + other.utf8_.size() > std::numeric_limits<quint32>::max())
        throw std::length_error("a column of a list holds more than 4 GB of text");
    const quint32 shift = quint32(utf8_.size());
    utf8_.insert(utf8_.end(), other.utf8_.begin(), other.utf8_.end());
    texts_.reserve(texts_.size() + other.texts_.size());
    for (const TextCell& cell : other.texts_)
        texts_.push_back({cell.start + shift, cell.length});
}

QVariant ColumnValues::at(int row) const {
    if (isNull(row))
        return {};
    const qint64 w = holdsText() ? 0 : words_[size_t(row)];
    switch (kind_) {
        case FieldKind::Integer:
            return QVariant(qlonglong(w));
        case FieldKind::YesNo:
            return QVariant(w != 0);
        case FieldKind::Money:
            return QVariant::fromValue(Money::fromUnits(w));
        case FieldKind::Number: {
            double value = 0;
            std::memcpy(&value, &w, sizeof value);
            return QVariant(value);
        }
        default:
            return QVariant(text(row));
    }
}

QString ColumnValues::text(int row) const {
    if (!holdsText() || isNull(row))
        return {};
    const TextCell cell = texts_[size_t(row)];
    if (cell.length & Utf16Cell) {
        QString text(qsizetype((cell.length & ~Utf16Cell) / sizeof(QChar)), Qt::Uninitialized);
        std::memcpy(text.data(), utf8_.data() + cell.start, size_t(text.size()) * sizeof(QChar));
        return text;
    }
    return QString::fromUtf8(utf8_.data() + cell.start, qsizetype(cell.length));
}

void ColumnValues::set(int row, const QVariant& value) {
    const size_t at = size_t(row);
    const bool null = !value.isValid() || value.isNull();
    nulls_[at] = null;
    if (holdsText()) {
        if (null) {
            texts_[at] = {};
            return;
        }
        // The old text stays in the buffer unused: a set is rare beside the rows read.
        const QString text = value.toString();
        if (hasLoneSurrogate(text)) {
            TextCell cell =
                store(reinterpret_cast<const char*>(text.constData()), text.size() * sizeof(QChar));
            cell.length |= Utf16Cell;
            texts_[at] = cell;
            return;
        }
        const QByteArray bytes = text.toUtf8();
        texts_[at] = store(bytes.constData(), bytes.size());
        return;
    }
    if (null) {
        words_[at] = 0;
        return;
    }
    switch (kind_) {
        case FieldKind::Money:
            words_[at] = value.value<Money>().units();
            break;
        case FieldKind::YesNo:
            words_[at] = value.toBool() ? 1 : 0;
            break;
        case FieldKind::Number: {
            const double decimal = value.toDouble();
            std::memcpy(&words_[at], &decimal, sizeof decimal);
            break;
        }
        default:
            words_[at] = value.toLongLong();
            break;
    }
}

void ColumnValues::remove(int row) {
    nulls_.erase(nulls_.begin() + row);
    if (holdsText())
        texts_.erase(texts_.begin() + row);
    else
        words_.erase(words_.begin() + row);
}

void ColumnValues::reorder(const std::vector<int>& order) {
    std::vector<bool> nulls(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        nulls[i] = nulls_[size_t(order[i])];
    nulls_ = std::move(nulls);
    const auto permute = [&order](auto& values) {
        std::remove_reference_t<decltype(values)> ordered(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            ordered[i] = values[size_t(order[i])];
        values = std::move(ordered);
    };
    if (holdsText())
        permute(texts_);
    else
        permute(words_);
}
