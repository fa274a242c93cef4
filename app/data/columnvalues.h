#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "data/codearray.h"
#include "data/distinctindex.h"
#include "data/money.h"

enum class FieldKind { Text, Integer, Number, Money, Date, YesNo, LongText };

// One column of a data set, kept by its kind rather than as a QVariant per cell: whole numbers, money
// units, yes/no and decimals as eight-byte words, dates packed into words while they are in the canonical
// form yyyy-MM-dd HH:mm:ss, texts as UTF-8 in one buffer with a start and a length per cell, exactly as
// given.
//
// A column first keeps each distinct value once and a narrow code per row: an order list repeats its
// customer's name, address and telephone, its product and its status on every row. A column whose values
// barely repeat is kept row by row instead, decided when its codes would have to widen: a number or a
// date at its 257th distinct value, a text at its 65,537th (a customer's orders lie days apart in a list,
// so his name repeats only late). Either way a cell gives back exactly what it was given.
class ColumnValues {
public:
    // A block of rows on its way into another column is kept row by row: cheaper to read into, and the
    // column it joins keeps the distinct values.
    enum class Keeping { Distinct, EachRow };
    explicit ColumnValues(FieldKind kind = FieldKind::Text, Keeping keeping = Keeping::Distinct)
        : kind_(kind), pooled_(keeping == Keeping::Distinct) {}

    FieldKind kind() const { return kind_; }
    int size() const { return int(nulls_.size()); }
    void reserve(int rows);

    // Fast paths for a reader: the value as the driver gives it.
    void appendNull();
    void appendUtf8(const char* text, qsizetype length);
    void appendWhole(qint64 value);
    void appendDecimal(double value);
    // A value already of the kind's type (see DataSet::convert).
    void append(const QVariant& value);
    // Appends every row of another column of the same kind (a list's next block).
    void appendColumn(const ColumnValues& other);

    bool isNull(int row) const { return nulls_[size_t(row)]; }
    QVariant at(int row) const;
    QString text(int row) const;
    void set(int row, const QVariant& value);
    void remove(int row);
    // Keeps the rows in the given order of their present positions.
    void reorder(const std::vector<int>& order);

    // Whole numbers, yes/no (0 or 1), money units and packed dates; decimals as bits of a double; 0 for
    // a null or a text.
    qint64 word(int row) const;
    // A date column whose every value is packed: word() orders its rows as their texts would.
    bool holdsPackedDates() const { return kind_ == FieldKind::Date && !datesAsText_; }
    // Whether the column keeps its distinct values once (rather than row by row).
    bool keepsDistinctValues() const { return pooled_; }

private:
    struct TextCell {
        quint32 start = 0;
        quint32 length = 0;
    };
    bool holdsText() const;
    size_t entryOf(int row) const { return pooled_ ? codes_.at(size_t(row)) : size_t(row); }
    size_t entryCount() const { return holdsText() ? texts_.size() : words_.size(); }
    qint64 wordOf(const QVariant& value) const;
    TextCell store(const char* text, qsizetype length, quint32 flag);
    size_t cellHash(const TextCell& cell) const;
    quint32 poolText(const char* text, qsizetype length, quint32 flag);
    quint32 poolWord(qint64 word);
    // A row's entry before its value is put: code 0 while pooled, an empty cell or word otherwise.
    void pushEmptyEntry();
    // Appends a value to a row already counted in nulls_.
    void pushText(const char* text, qsizetype length, quint32 flag);
    void pushWord(qint64 word);
    void putText(int row, const char* text, qsizetype length, quint32 flag);
    void putWord(int row, qint64 word);
    void judgePool();
    void keepEachRow();
    void storeDatesAsText();

    FieldKind kind_;
    bool datesAsText_ = false;
    bool pooled_;
    std::vector<bool> nulls_;
    // Pooled: each row's entry (0 for a null) and the entries by value.
    CodeArray codes_;
    DistinctIndex index_;
    // The values: the distinct entries while pooled, else one per row.
    std::vector<qint64> words_;
    std::vector<TextCell> texts_;
    std::vector<char> utf8_;
    // The text bytes the rows would take each on its own, to judge the pool by.
    size_t rowBytes_ = 0;
};
