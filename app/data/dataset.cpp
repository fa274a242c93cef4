#include "data/dataset.h"

#include <algorithm>

#include "data/sqltext.h"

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
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    DataSetListener* listener_;
};

DataSet::DataSet(QVector<Field> fields) : fields_(std::move(fields)) {}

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

void DataSet::assign(QVector<Field> fields, QVector<Row> rows) {
    ChangeScope scope(listener_);
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    currentRow_ = rows_.isEmpty() ? -1 : 0;
}

void DataSet::setFields(QVector<Field> fields) {
    assign(std::move(fields), {});
}

void DataSet::clearRows() {
    ChangeScope scope(listener_);
    rows_.clear();
    currentRow_ = -1;
}

int DataSet::appendRow() {
    return appendRow(Row(fields_.size()));
}

int DataSet::appendRow(const Row& values) {
    ChangeScope scope(listener_);
    Row row(fields_.size());
    for (int i = 0; i < fields_.size() && i < values.size(); ++i)
        row[i] = convert(values[i], fields_[i].kind);
    rows_.append(row);
    currentRow_ = rows_.size() - 1;
    return currentRow_;
}

void DataSet::deleteRow(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    ChangeScope scope(listener_);
    rows_.remove(row);
    if (currentRow_ >= rows_.size())
        currentRow_ = rows_.size() - 1;
}

QVariant DataSet::value(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size())
        return {};
    return rows_[row][column];
}

QVariant DataSet::value(int row, const QString& name) const {
    return value(row, fieldIndex(name));
}

void DataSet::setValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size())
        return;
    ChangeScope scope(listener_);
    rows_[row][column] = convert(value, fields_[column].kind);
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

qlonglong DataSet::integer(int row, const QString& name) const {
    const QVariant v = value(row, name);
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().units() / Money::Scale;
    if (v.userType() == QMetaType::Double)
        return qlonglong(v.toDouble());
    return v.toLongLong();
}

bool DataSet::yesNo(int row, const QString& name) const {
    const QVariant v = value(row, name);
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    return v.toLongLong() != 0;
}

QDateTime DataSet::date(int row, const QString& name) const {
    const QVariant v = value(row, name);
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime();
    return ParseSqlDateTime(v.toString());
}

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

int DataSet::locate(const QString& name, const QString& text) const {
    const int column = fieldIndex(name);
    if (column < 0)
        return -1;
    for (int row = 0; row < rows_.size(); ++row)
        if (valueText(rows_[row][column], fields_[column].kind) == text)
            return row;
    return -1;
}

namespace {

int compareValues(const QVariant& a, const QVariant& b, FieldKind kind) {
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    switch (kind) {
        case FieldKind::Money: {
            const qint64 x = a.value<Money>().units(), y = b.value<Money>().units();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case FieldKind::Integer:
        case FieldKind::YesNo: {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case FieldKind::Number: {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        default:
            return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    }
}

}  // namespace

void DataSet::sortBy(int column, bool ascending) {
    if (column < 0 || column >= fields_.size())
        return;
    ChangeScope scope(listener_);
    const FieldKind kind = fields_[column].kind;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const int c = compareValues(a[column], b[column], kind);
        return ascending ? c < 0 : c > 0;
    });
    currentRow_ = rows_.isEmpty() ? -1 : 0;
}

void DataSet::copyRows(const DataSet& other, const QVector<int>& positions) {
    ChangeScope scope(listener_);
    QVector<int> source(fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
        source[i] = other.fieldIndex(fields_[i].name);
    for (int position : positions) {
        if (position < 0 || position >= other.recordCount())
            continue;
        Row row(fields_.size());
        for (int i = 0; i < fields_.size(); ++i)
            if (source[i] >= 0)
                row[i] = convert(other.rows_[position][source[i]], fields_[i].kind);
        rows_.append(row);
    }
    currentRow_ = rows_.isEmpty() ? -1 : rows_.size() - 1;
}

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
