/*
 * Holds an in-memory table as one ColumnValues per field, with rowCount_ and currentRow_ kept
 * beside the columns. Every value written is first converted to its field's kind by convert. The
 * invariant each method keeps is that every column holds exactly rowCount_ values. Most mutations
 * open a ChangeScope, so a listener hears about-to-change before and changed after. appendRows
 * instead announces the exact appended range, so a grid can insert rows rather than reset. Reads
 * go through the bounds-checked value and through typed getters that reinterpret Money, double and
 * text. sortBy builds a row permutation and reorders every column by it.
 */
#include "data/dataset.h"

#include <algorithm>
#include <stdexcept>

#include "data/sqltext.h"

// The destructor sends dataSetChanged even when the method leaves by an exception, so every
// about-to-change is matched by a changed.
class DataSet::ChangeScope {
public:
    explicit ChangeScope(DataSetListener* listener) : listener_(listener) {
        if (listener_)
            listener_->dataSetAboutToChange();
    }
    ~ChangeScope() {
        if (listener_)
            listener_->dataSetChanged();
    }
    // Copying is deleted so that a copy cannot send a second dataSetChanged.
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    DataSetListener* listener_;
};

// Columns are created in field order, so column i always belongs to field i.
std::vector<ColumnValues> EmptyColumns(const QVector<Field>& fields, ColumnValues::Keeping keeping) {
    std::vector<ColumnValues> columns;
    columns.reserve(size_t(fields.size()));
    for (const Field& field : fields)
        columns.emplace_back(field.kind, keeping);
    return columns;
}

// fields_ is declared before columns_, so it is already initialised here. EmptyColumns must read
// fields_ and not the moved-from parameter.
DataSet::DataSet(QVector<Field> fields) : fields_(std::move(fields)), columns_(EmptyColumns(fields_)) {}

// This is a linear scan. With duplicate names, the first match wins.
int DataSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field* DataSet::findField(const QString& name) {
    const int index = fieldIndex(name);
    return index < 0 ? nullptr : &fields_[index];
}

// Each value is converted to its field's kind. Short rows are padded with nulls and extra values
// are dropped. For example, with 3 fields a row of 2 values gets a null third value.
void DataSet::assign(QVector<Field> fields, QVector<Row> rows) {
    std::vector<ColumnValues> columns = EmptyColumns(fields);
    for (ColumnValues& column : columns)
        column.reserve(rows.size());
    for (const Row& row : rows)
        for (int i = 0; i < fields.size(); ++i)
            columns[size_t(i)].append(i < row.size() ? convert(row[i], fields[i].kind) : QVariant());
    assign(std::move(fields), std::move(columns));
}

// The row count comes from the first column, so a set with no fields has 0 rows. The current row
// becomes the first row, or -1 when the set is empty.
void DataSet::assign(QVector<Field> fields, std::vector<ColumnValues> columns) {
    ChangeScope scope(listener_);
    fields_ = std::move(fields);
    columns_ = std::move(columns);
    rowCount_ = columns_.empty() ? 0 : columns_.front().size();
    currentRow_ = rowCount_ == 0 ? -1 : 0;
}

// other keeps only moved-from vectors, so its counts are reset to report no rows and no current
// row. listener_ is left untouched on both sides.
void DataSet::assign(DataSet&& other) {
    assign(std::move(other.fields_), std::move(other.columns_));
    other.rowCount_ = 0;
    other.currentRow_ = -1;
}

void DataSet::setFields(QVector<Field> fields) {
    std::vector<ColumnValues> columns = EmptyColumns(fields);
    assign(std::move(fields), std::move(columns));
}

// Keeps the fields and empties every column.
void DataSet::clearRows() {
    ChangeScope scope(listener_);
    columns_ = EmptyColumns(fields_);
    rowCount_ = 0;
    currentRow_ = -1;
}

int DataSet::appendRow() {
    return appendRow(Row());
}

// The new row becomes current, and its index is returned. For example, with 3 rows the call
// returns 3 and rowCount_ becomes 4.
int DataSet::appendRow(const Row& values) {
    ChangeScope scope(listener_);
    for (int i = 0; i < fields_.size(); ++i)
        columns_[size_t(i)].append(i < values.size() ? convert(values[i], fields_[i].kind) : QVariant());
    currentRow_ = rowCount_++;
    return currentRow_;
}

// A mismatched block throws before anything changes. Values are appended as they are, without
// convert. For example, with 10 rows and a 5-row block the listener is told rows 10 to 14. An
// empty block returns without telling the listener anything.
void DataSet::appendRows(std::vector<ColumnValues>&& block) {
    if (block.size() != columns_.size())
        throw std::invalid_argument("a block of rows with other columns than the list's");
    const int added = block.empty() ? 0 : block.front().size();
    if (added == 0)
        return;
    if (listener_)
        listener_->rowsAboutToBeAppended(rowCount_, rowCount_ + added - 1);
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i].appendColumn(block[i]);
    rowCount_ += added;
    if (currentRow_ < 0)
        currentRow_ = 0;
    if (listener_)
        listener_->rowsAppended();
}

// An out-of-range row is ignored without any notification.
void DataSet::setRow(int row, const Row& values) {
    if (row < 0 || row >= rowCount_)
        return;
    ChangeScope scope(listener_);
    for (int i = 0; i < fields_.size(); ++i)
        columns_[size_t(i)].set(row, i < values.size() ? convert(values[i], fields_[i].kind) : QVariant());
}

// The current row is clamped. Deleting row 4 of 5 while it is current leaves current at 3, and
// deleting the only row leaves -1.
void DataSet::deleteRow(int row) {
    if (row < 0 || row >= rowCount_)
        return;
    ChangeScope scope(listener_);
    for (ColumnValues& column : columns_)
        column.remove(row);
    --rowCount_;
    if (currentRow_ >= rowCount_)
        currentRow_ = rowCount_ - 1;
}

bool DataSet::contains(int row, int column) const {
    return row >= 0 && row < rowCount_ && column >= 0 && column < fields_.size();
}

// An out-of-range index gives a row of nulls, because value returns null outside the table.
DataSet::Row DataSet::row(int index) const {
    Row values(fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
        values[i] = value(index, i);
    return values;
}

QVariant DataSet::value(int row, int column) const {
    if (!contains(row, column))
        return {};
    return columns_[size_t(column)].at(row);
}

// An unknown name gives index -1, which contains rejects, so the result is null.
QVariant DataSet::value(int row, const QString& name) const {
    return value(row, fieldIndex(name));
}

void DataSet::setValue(int row, int column, const QVariant& value) {
    if (!contains(row, column))
        return;
    ChangeScope scope(listener_);
    columns_[size_t(column)].set(row, convert(value, fields_[column].kind));
}

void DataSet::setValue(int row, const QString& name, const QVariant& value) {
    setValue(row, fieldIndex(name), value);
}

QString DataSet::text(int row, const QString& name) const {
    const int column = fieldIndex(name);
    if (column < 0)
        return {};
    return valueText(value(row, column), fields_[column].kind);
}

// A stored Money value is returned as it is. Any other type goes through double.
Money DataSet::money(int row, const QString& name) const {
    const QVariant v = value(row, name);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

double DataSet::number(int row, const QString& name) const {
    const QVariant v = value(row, name);
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toDouble();
    return v.toDouble();
}

// Money is truncated by integer division of its units by Scale. A double is truncated toward zero,
// so 2.9 gives 2.
qlonglong DataSet::integer(int row, const QString& name) const {
    const QVariant v = value(row, name);
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().units() / Money::Scale;
    if (v.userType() == QMetaType::Double)
        return qlonglong(v.toDouble());
    return v.toLongLong();
}

// A value that is not bool counts as true when its integer form is nonzero.
bool DataSet::yesNo(int row, const QString& name) const {
    const QVariant v = value(row, name);
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    return v.toLongLong() != 0;
}

// Dates are stored as text, so they are parsed back here.
QDateTime DataSet::date(int row, const QString& name) const {
    const QVariant v = value(row, name);
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime();
    return ParseSqlDateTime(v.toString());
}

// The field's display function also receives null values, since it runs before the null check.
// YesNo shows True/False here, where valueText gives -1/0.
QString DataSet::displayText(int row, int column) const {
    if (column < 0 || column >= fields_.size())
        return {};
    const QVariant v = value(row, column);
    if (fields_[column].displayText)
        return fields_[column].displayText(v);
    if (!v.isValid() || v.isNull())
        return {};
    switch (fields_[column].kind) {
        case FieldKind::YesNo:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return valueText(v, fields_[column].kind);
    }
}

// The comparison uses the canonical text, so a YesNo search must pass -1 or 0. The first matching
// row wins.
int DataSet::locate(const QString& name, const QString& text) const {
    const int column = fieldIndex(name);
    if (column < 0)
        return -1;
    for (int row = 0; row < rowCount_; ++row)
        if (valueText(value(row, column), fields_[column].kind) == text)
            return row;
    return -1;
}

namespace {

// A null sorts before a non-null, and two nulls compare equal.
int compareNulls(bool aNull, bool bNull) {
    return aNull == bNull ? 0 : (aNull ? -1 : 1);
}

template <typename T>
int compareOrdered(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A comparison of two rows of one column; nulls first.
std::function<int(int, int)> rowComparison(const ColumnValues& column, std::vector<QString>& decoded) {
    // Packed dates are in their texts' order.
    const FieldKind kind = column.holdsPackedDates() ? FieldKind::Integer : column.kind();
    switch (kind) {
        case FieldKind::Money:
        case FieldKind::Integer:
        case FieldKind::YesNo:
            // These kinds compare through word() directly, with no QVariant built at each
            // comparison.
            return [&column](int a, int b) {
                if (column.isNull(a) || column.isNull(b))
                    return compareNulls(column.isNull(a), column.isNull(b));
                return compareOrdered(column.word(a), column.word(b));
            };
        case FieldKind::Number:
            return [&column](int a, int b) {
                if (column.isNull(a) || column.isNull(b))
                    return compareNulls(column.isNull(a), column.isNull(b));
                // Number values are compared through at() as doubles.
                return compareOrdered(column.at(a).toDouble(), column.at(b).toDouble());
            };
        default:
            // Decoded once rather than at every one of the sort's comparisons.
            decoded.resize(size_t(column.size()));
            for (int row = 0; row < column.size(); ++row)
                decoded[size_t(row)] = column.text(row);
            // The lambda holds column and decoded by reference, so both must outlive the returned
            // function. sortBy keeps decoded local for exactly that span.
            return [&column, &decoded](int a, int b) {
                if (column.isNull(a) || column.isNull(b))
                    return compareNulls(column.isNull(a), column.isNull(b));
                return decoded[size_t(a)].compare(decoded[size_t(b)], Qt::CaseInsensitive);
            };
    }
}

}  // namespace

// The sort is stable, so equal keys keep their previous order. Descending flips every comparison,
// so nulls end up last there. The current row is reset to the first row.
void DataSet::sortBy(int column, bool ascending) {
    if (column < 0 || column >= fields_.size())
        return;
    ChangeScope scope(listener_);
    std::vector<QString> decoded;
    const std::function<int(int, int)> compare = rowComparison(columns_[size_t(column)], decoded);
    // The sort permutes only row indexes. Applying that permutation to every column keeps the rows
    // aligned.
    std::vector<int> order(static_cast<size_t>(rowCount_));
    for (int row = 0; row < rowCount_; ++row)
        order[size_t(row)] = row;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    for (ColumnValues& values : columns_)
        values.reorder(order);
    currentRow_ = rowCount_ == 0 ? -1 : 0;
}

// Fields are matched by name without regard to case, and a field missing from other gives null.
// Out-of-range positions are skipped, and a repeated position is copied again. Values are
// converted to this set's kinds. The last row becomes current.
void DataSet::copyRows(const DataSet& other, const QVector<int>& positions) {
    ChangeScope scope(listener_);
    QVector<int> source(fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
        source[i] = other.fieldIndex(fields_[i].name);
    for (int position : positions) {
        if (position < 0 || position >= other.recordCount())
            continue;
        for (int i = 0; i < fields_.size(); ++i)
            columns_[size_t(i)].append(
                source[i] >= 0 ? convert(other.value(position, source[i]), fields_[i].kind) : QVariant());
        ++rowCount_;
    }
    currentRow_ = rowCount_ == 0 ? -1 : rowCount_ - 1;
}

// Money goes through convert first, so text or double input is also shown in Money's own text
// form.
QString DataSet::valueText(const QVariant& value, FieldKind kind) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
        case FieldKind::Money:
            return convert(value, kind).value<Money>().toString();
        case FieldKind::YesNo:
            return convert(value, kind).toBool() ? QStringLiteral("-1") : QStringLiteral("0");
        case FieldKind::Number:
            return ShortestDecimal(value.toDouble());
        default:
            return value.toString();
    }
}

// For Money, text that fails to parse becomes null. Money read as Integer is truncated. For YesNo,
// text is true only when it is "true" in any case or a nonzero integer, so " 1 " gives true and
// "yes" gives false. For Date, text is kept unchecked.
QVariant DataSet::convert(const QVariant& value, FieldKind kind) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
        case FieldKind::Money:
            if (value.userType() == qMetaTypeId<Money>())
                return value;
            if (value.userType() == QMetaType::QString) {
                Money m;
                return Money::parse(value.toString(), &m) ? QVariant::fromValue(m) : QVariant();
            }
            return QVariant::fromValue(Money::fromDouble(value.toDouble()));
        case FieldKind::Integer:
            if (value.userType() == qMetaTypeId<Money>())
                return QVariant(value.value<Money>().units() / Money::Scale);
            return QVariant(value.toLongLong());
        case FieldKind::Number:
            if (value.userType() == qMetaTypeId<Money>())
                return QVariant(value.value<Money>().toDouble());
            return QVariant(value.toDouble());
        case FieldKind::YesNo:
            if (value.userType() == QMetaType::QString) {
                const QString t = value.toString().trimmed();
                return QVariant(t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                (t.toLongLong() != 0));
            }
            return QVariant(value.toLongLong() != 0 || value.toBool());
        case FieldKind::Date:
            // Kept as text yyyy-MM-dd HH:mm:ss, which sorts like the date; date() parses it.
            if (value.userType() == QMetaType::QDateTime)
                return SqlDateTimeText(value.toDateTime());
            if (value.userType() == QMetaType::QDate)
                return SqlDateTimeText(value.toDate());
            return QVariant(value.toString());
        default:
            if (value.userType() == qMetaTypeId<Money>())
                return value.value<Money>().toString();
            return QVariant(value.toString());
    }
}
