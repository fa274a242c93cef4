#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "data/money.h"

enum class FieldKind { Text, Integer, Number, Money, Date, YesNo, LongText };

// One column of a data set, kept by its kind rather than as a QVariant per cell: whole numbers, money
// units, yes/no and decimals in one flat array, texts (dates included, as yyyy-MM-dd HH:mm:ss) as UTF-8
// in one buffer with a start and a length per cell, exactly as given. A list of a hundred thousand rows
// then costs about its own text, and a text read from the driver is stored without being decoded.
class ColumnValues {
public:
    explicit ColumnValues(FieldKind kind = FieldKind::Text) : kind_(kind) {}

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

    // Whole numbers, yes/no (0 or 1) and money units; decimals as bits of a double.
    qint64 word(int row) const { return words_[size_t(row)]; }

private:
    bool holdsText() const;
    struct TextCell {
        quint32 start = 0;
        quint32 length = 0;
    };
    TextCell store(const char* text, qsizetype length);

    FieldKind kind_;
    std::vector<bool> nulls_;
    std::vector<qint64> words_;
    std::vector<TextCell> texts_;
    std::vector<char> utf8_;
};
