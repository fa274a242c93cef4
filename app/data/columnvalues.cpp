/*
 * Keeps one column's cells in typed storage that starts pooled: each row holds a CodeArray code
 * into distinct entries, found through DistinctIndex by hash, and texts live in one UTF-8 buffer
 * addressed by start and length. Each new distinct entry calls judgePool, which at the widening
 * count weighs the pool against a row-by-row estimate and may switch to one entry per row for
 * good. A date column packs canonical texts into words until one will not pack, and
 * storeDatesAsText then rebuilds it as text. nulls_ holds the row count, and codes or per-row
 * values follow it row for row.
 */
#include "data/columnvalues.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "data/packeddate.h"

namespace {

// A text UTF-8 cannot carry (a lone surrogate a window holds while the operator types) is kept as its
// UTF-16 units, marked in its length, so that a data set hands back exactly what it was given.
constexpr quint32 Utf16Cell = 0x80000000u;

// Where a pool's codes would widen, so that it is judged there.
constexpr size_t WordCheckpoint = 0x100 + 1;
// Code 256 is the first that needs two bytes and code 65,536 the first that needs four, so a check
// at these counts sees the pool just as it would widen.
constexpr size_t TextCheckpoint = 0x10000 + 1;

bool hasLoneSurrogate(const QString& text) {
    // A high surrogate followed by a low one is a valid pair and is skipped as a unit. Any other
    // surrogate, including a high one at the very end, makes the text unencodable as UTF-8.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// The flag seeds the hash, so a UTF-16 cell and a UTF-8 cell with the same bytes hash apart.
size_t textHash(const char* text, qsizetype length, quint32 flag) {
    // An empty text may come from an empty buffer, whose data is no address at all.
    return length == 0 ? size_t(flag) : qHashBits(text, size_t(length), flag);
}

size_t wordHash(qint64 word) {
    // Mixes all 64 bits, so that neighbouring words such as consecutive ids or packed dates spread
    // across the index instead of clustering.
    quint64 x = quint64(word) + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return size_t(x ^ (x >> 31));
}

}  // namespace

bool ColumnValues::holdsText() const {
    // A date counts as a word only while dates are packed. Text, LongText and any other kind hold
    // text.
    switch (kind_) {
        case FieldKind::Integer:
        case FieldKind::Number:
        case FieldKind::Money:
        case FieldKind::YesNo:
            return false;
        case FieldKind::Date:
            return datesAsText_;
        default:
            return true;
    }
}

void ColumnValues::reserve(int rows) {
    nulls_.reserve(size_t(rows));
    // Only one store grows per row: the codes while pooled, otherwise the per-row cells or words.
    // Distinct entries are not reserved, because their number is unknown.
    if (pooled_)
        codes_.reserve(size_t(rows));
    else if (holdsText())
        texts_.reserve(size_t(rows));
    else
        words_.reserve(size_t(rows));
}

ColumnValues::TextCell ColumnValues::store(const char* text, qsizetype length, quint32 flag) {
    // A cell's start is 32 bits wide and its length 31: a column never holds 4 GB of text.
    if (utf8_.size() + size_t(length) > std::numeric_limits<quint32>::max() || quint32(length) >= Utf16Cell)
        throw std::length_error("a column of a list holds more than 4 GB of text");
    TextCell cell{quint32(utf8_.size()), quint32(length) | flag};
    utf8_.insert(utf8_.end(), text, text + length);
    return cell;
}

size_t ColumnValues::cellHash(const TextCell& cell) const {
    // The length is masked to the byte count and the flag goes back in as the seed, which
    // reproduces the hash poolText computed on insertion.
    return textHash(utf8_.data() + cell.start, qsizetype(cell.length & ~Utf16Cell), cell.length & Utf16Cell);
}

quint32 ColumnValues::poolText(const char* text, qsizetype length, quint32 flag) {
    const size_t hash = textHash(text, length, flag);
    // Comparing the flagged length first means the same bytes in different encodings never match.
    // An empty text matches without touching the buffer.
    const quint32 found = index_.find(hash, [&](quint32 entry) {
        const TextCell cell = texts_[entry];
        return cell.length == (quint32(length) | flag) &&
               (length == 0 || std::memcmp(utf8_.data() + cell.start, text, size_t(length)) == 0);
    });
    if (found != DistinctIndex::Absent)
        return found;
    const quint32 entry = quint32(texts_.size());
    texts_.push_back(store(text, length, flag));
    // The callback gives the hash of any stored entry from its value.
    index_.add(hash, entry, [this](quint32 e) { return cellHash(texts_[e]); });
    return entry;
}

quint32 ColumnValues::poolWord(qint64 word) {
    const size_t hash = wordHash(word);
    const quint32 found = index_.find(hash, [&](quint32 entry) { return words_[entry] == word; });
    if (found != DistinctIndex::Absent)
        return found;
    const quint32 entry = quint32(words_.size());
    words_.push_back(word);
    index_.add(hash, entry, [this](quint32 e) { return wordHash(words_[e]); });
    return entry;
}

void ColumnValues::pushEmptyEntry() {
    if (pooled_)
        codes_.push_back(0);
    else if (holdsText())
        texts_.push_back({});
    else
        words_.push_back(0);
}

void ColumnValues::pushText(const char* text, qsizetype length, quint32 flag) {
    pushEmptyEntry();
    // The caller has already pushed the row's flag to nulls_, so size() - 1 is this new row.
    putText(size() - 1, text, length, flag);
}

void ColumnValues::pushWord(qint64 word) {
    pushEmptyEntry();
    putWord(size() - 1, word);
}

void ColumnValues::putText(int row, const char* text, qsizetype length, quint32 flag) {
    if (!pooled_) {
        // The old text stays in the buffer unused: a set is rare beside the rows read.
        texts_[size_t(row)] = store(text, length, flag);
        return;
    }
    const size_t before = entryCount();
    codes_.set(size_t(row), poolText(text, length, flag));
    // Every text put counts, even a repeat of a pooled value, because rowBytes_ estimates what
    // row-by-row storage would cost.
    rowBytes_ += size_t(length);
    // The pool is judged only when this put added a new distinct entry.
    if (entryCount() != before)
        judgePool();
}

void ColumnValues::putWord(int row, qint64 word) {
    if (!pooled_) {
        words_[size_t(row)] = word;
        return;
    }
    const size_t before = entryCount();
    codes_.set(size_t(row), poolWord(word));
    if (entryCount() != before)
        judgePool();
}

void ColumnValues::judgePool() {
    const size_t entries = entryCount();
    // Entries only grow one at a time and are never removed, so a pool meets the checkpoint
    // exactly once; one that survives is never judged again.
    if (entries != (holdsText() ? TextCheckpoint : WordCheckpoint))
        return;
    const size_t rows = nulls_.size();
    const size_t entrySize = holdsText() ? sizeof(TextCell) : sizeof(qint64);
    // With 100,000 text rows at 65,537 entries, four-byte codes take 400,000 bytes and cells
    // 524,296, plus the index and every distinct byte. Against that stand 800,000 bytes of cells
    // plus rowBytes_.
    const size_t pooled = rows * size_t(CodeArray::widthFor(quint32(entries - 1))) + index_.bytes() +
                          entries * entrySize + utf8_.size();
    const size_t eachRow = rows * entrySize + rowBytes_;
    // A tie goes to row-by-row storage.
    if (pooled >= eachRow)
        keepEachRow();
}

void ColumnValues::keepEachRow() {
    const size_t rows = nulls_.size();
    if (holdsText()) {
        std::vector<TextCell> cells(rows);
        // Null rows get an empty cell. utf8_ is kept whole, since the cells still point into it,
        // even at bytes no row now uses.
        for (size_t row = 0; row < rows; ++row)
            if (!nulls_[row])
                cells[row] = texts_[codes_.at(row)];
        texts_ = std::move(cells);
    } else {
        std::vector<qint64> words(rows, 0);
        for (size_t row = 0; row < rows; ++row)
            if (!nulls_[row])
                words[row] = words_[codes_.at(row)];
        words_ = std::move(words);
    }
    codes_.clear();
    index_.clear();
    // Nothing sets pooled_ back to true, so the switch is final.
    pooled_ = false;
}

void ColumnValues::storeDatesAsText() {
    // The rebuilt column keeps the same pooling. datesAsText_ is set before appending, so
    // appendUtf8 stores each unpacked text as text instead of trying to pack it again.
    ColumnValues texts(kind_, pooled_ ? Keeping::Distinct : Keeping::EachRow);
    texts.datesAsText_ = true;
    for (int row = 0; row < size(); ++row) {
        if (isNull(row)) {
            texts.appendNull();
            continue;
        }
        const QByteArray text = UnpackDateText(word(row)).toLatin1();
        texts.appendUtf8(text.constData(), text.size());
    }
    *this = std::move(texts);
}

void ColumnValues::appendNull() {
    nulls_.push_back(true);
    pushEmptyEntry();
}

void ColumnValues::appendUtf8(const char* text, qsizetype length) {
    if (holdsPackedDates()) {
        // A text that does not pack converts the whole column to text first, and then this value
        // takes the text path below.
        if (const std::optional<qint64> packed = PackDateText(text, length)) {
            nulls_.push_back(false);
            pushWord(*packed);
            return;
        }
        storeDatesAsText();
    }
    nulls_.push_back(false);
    pushText(text, length, 0);
}

void ColumnValues::appendWhole(qint64 value) {
    nulls_.push_back(false);
    // Yes/no values are reduced to 0 or 1, so any non-zero driver value reads as true and all true
    // values pool as one entry.
    pushWord(kind_ == FieldKind::YesNo ? qint64(value != 0) : value);
}

void ColumnValues::appendDecimal(double value) {
    nulls_.push_back(false);
    if (kind_ == FieldKind::Money) {
        // Money is rounded to its units. Other decimals are kept as raw double bits, so only
        // identical bits pool, and 0.0 and -0.0 stay apart.
        pushWord(Money::fromDouble(value).units());
        return;
    }
    qint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    pushWord(bits);
}

void ColumnValues::append(const QVariant& value) {
    // The row starts as a null, and set then does all the conversion and storage.
    appendNull();
    set(size() - 1, value);
}

void ColumnValues::appendColumn(const ColumnValues& other) {
    // If only this column holds text, the other column's packed dates are unpacked row by row
    // below.
    if (other.holdsText() && !holdsText())
        storeDatesAsText();
    const bool unpackDates = holdsText() && !other.holdsText();
    // Each of the other column's entries is looked up in this one's pool once, not once per row.
    std::vector<quint32> pooledAs(other.pooled_ ? other.entryCount() : 0, DistinctIndex::Absent);
    for (int row = 0; row < other.size(); ++row) {
        if (other.isNull(row)) {
            appendNull();
            continue;
        }
        nulls_.push_back(false);
        if (unpackDates) {
            const QByteArray text = other.text(row).toLatin1();
            pushText(text.constData(), text.size(), 0);
            continue;
        }
        const size_t entry = other.entryOf(row);
        const bool translate = pooled_ && other.pooled_;
        // A mapped entry pushes its code directly, with no hash lookup. No new entry arises, so
        // there is no judgePool, but the bytes still count toward the row estimate.
        if (translate && pooledAs[entry] != DistinctIndex::Absent) {
            codes_.push_back(pooledAs[entry]);
            if (holdsText())
                rowBytes_ += other.texts_[entry].length & ~Utf16Cell;
            continue;
        }
        if (holdsText()) {
            const TextCell cell = other.texts_[entry];
            pushText(other.utf8_.data() + cell.start, qsizetype(cell.length & ~Utf16Cell),
                     cell.length & Utf16Cell);
        } else {
            pushWord(other.words_[entry]);
        }
        // pooled_ is checked again because the push just made may have switched this column to
        // rows; codes_ is then empty, and later rows stop translating.
        if (translate && pooled_)
            pooledAs[entry] = codes_.at(codes_.size() - 1);
    }
}

qint64 ColumnValues::word(int row) const {
    // Null rows and text columns give 0, as the header promises.
    if (holdsText() || isNull(row))
        return 0;
    return words_[entryOf(row)];
}

QVariant ColumnValues::at(int row) const {
    if (isNull(row))
        return {};
    const qint64 w = word(row);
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
    if (isNull(row))
        return {};
    if (holdsPackedDates())
        return UnpackDateText(word(row));
    if (!holdsText())
        return {};
    const TextCell cell = texts_[entryOf(row)];
    if (cell.length & Utf16Cell) {
        // The stored byte count is halved into QChar units, and the bytes come back exactly as
        // they were stored.
        QString text(qsizetype((cell.length & ~Utf16Cell) / sizeof(QChar)), Qt::Uninitialized);
        std::memcpy(text.data(), utf8_.data() + cell.start, size_t(text.size()) * sizeof(QChar));
        return text;
    }
    return QString::fromUtf8(utf8_.data() + cell.start, qsizetype(cell.length));
}

qint64 ColumnValues::wordOf(const QVariant& value) const {
    switch (kind_) {
        case FieldKind::Money:
            return value.value<Money>().units();
        case FieldKind::YesNo:
            return value.toBool() ? 1 : 0;
        case FieldKind::Number: {
            const double decimal = value.toDouble();
            qint64 bits = 0;
            std::memcpy(&bits, &decimal, sizeof bits);
            return bits;
        }
        default:
            return value.toLongLong();
    }
}

void ColumnValues::set(int row, const QVariant& value) {
    const size_t at = size_t(row);
    if (!value.isValid() || value.isNull()) {
        // The pooled entry the row used to point at stays in the pool.
        nulls_[at] = true;
        if (pooled_)
            codes_.set(at, 0);
        else if (holdsText())
            texts_[at] = {};
        else
            words_[at] = 0;
        return;
    }
    if (holdsPackedDates()) {
        const QByteArray bytes = value.toString().toUtf8();
        if (const std::optional<qint64> packed = PackDateText(bytes.constData(), bytes.size())) {
            nulls_[at] = false;
            putWord(row, *packed);
            return;
        }
        storeDatesAsText();
    }
    nulls_[at] = false;
    if (!holdsText()) {
        putWord(row, wordOf(value));
        return;
    }
    const QString text = value.toString();
    // toUtf8 would replace a lone surrogate, so the raw UTF-16 bytes are stored with the flag
    // instead, and text() can give back the same string.
    if (hasLoneSurrogate(text)) {
        putText(row, reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar)),
                Utf16Cell);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    putText(row, bytes.constData(), bytes.size(), 0);
}

void ColumnValues::remove(int row) {
    // Neither pool entries nor text bytes are freed when a row goes.
    nulls_.erase(nulls_.begin() + row);
    if (pooled_)
        codes_.erase(size_t(row));
    else if (holdsText())
        texts_.erase(texts_.begin() + row);
    else
        words_.erase(words_.begin() + row);
}

void ColumnValues::reorder(const std::vector<int>& order) {
    // Each element of order must be a present row. The column ends with order.size() rows, and
    // repeated positions copy a row.
    std::vector<bool> nulls(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        nulls[i] = nulls_[size_t(order[i])];
    nulls_ = std::move(nulls);
    if (pooled_) {
        codes_.reorder(order);
        return;
    }
    const auto permute = [&order](auto& values) {
        // decltype builds a vector of the same type, so one lambda serves both cells and words.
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
