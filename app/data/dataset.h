#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

#include "data/columnvalues.h"
#include "data/money.h"

struct Field {
    Field() = default;
    Field(QString fieldName, FieldKind fieldKind = FieldKind::Text, int fieldSize = 0)
        : name(std::move(fieldName)), kind(fieldKind), size(fieldSize) {}

    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0;
    QString displayLabel;
    bool visible = true;
    // How a grid shows the value; empty means the kind's default form.
    std::function<QString(const QVariant&)> displayText;
};

// One empty column for each field, in its kind.
std::vector<ColumnValues> EmptyColumns(const QVector<Field>& fields,
                                       ColumnValues::Keeping keeping = ColumnValues::Keeping::Distinct);

// Takes a result's rows block by block: the result's fields, the block's rows (one column per field) and
// whether they replace every row given before (the statement had to be read again). Returns false to stop
// reading.
using RowBlockSink =
    std::function<bool(const QVector<Field>& fields, std::vector<ColumnValues>&& rows, bool restart)>;

// Told before and after a data set changes, so that a grid model can follow it.
class DataSetListener {
public:
    virtual ~DataSetListener() = default;
    virtual void dataSetAboutToChange() = 0;
    virtual void dataSetChanged() = 0;
    // Rows added at the end, the rows before them unchanged; by default a change like any other.
    virtual void rowsAboutToBeAppended(int first, int last) {
        Q_UNUSED(first)
        Q_UNUSED(last)
        dataSetAboutToChange();
    }
    virtual void rowsAppended() { dataSetChanged(); }
};

// A whole result held in memory: the rows of a query, or an in-memory table built from field
// definitions. Values are null (invalid QVariant) or of the field kind's type: QString, qlonglong,
// double, Money, bool; dates are held as their text yyyy-MM-dd HH:mm:ss. The values are kept column by
// column in their own types (ColumnValues); a row is put together only when asked for.
class DataSet {
public:
    using Row = QVector<QVariant>;

    DataSet() = default;
    explicit DataSet(QVector<Field> fields);

    // Structure
    int fieldCount() const { return fields_.size(); }
    const Field& field(int index) const { return fields_.at(index); }
    Field& field(int index) { return fields_[index]; }
    // Field names compare without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;
    Field* findField(const QString& name);
    const QVector<Field>& fields() const { return fields_; }
    // Replaces fields and rows in one step (a query's result).
    void assign(QVector<Field> fields, QVector<Row> rows);
    void assign(QVector<Field> fields, std::vector<ColumnValues> columns);
    // Takes the other set's fields and rows; this set keeps its listener.
    void assign(DataSet&& other);
    void setFields(QVector<Field> fields);

    // Rows
    int recordCount() const { return rowCount_; }
    bool isEmpty() const { return rowCount_ == 0; }
    void clearRows();
    int appendRow();
    int appendRow(const Row& values);
    // Replaces one row's values in one change.
    void setRow(int row, const Row& values);
    void deleteRow(int row);
    // Appends the rows of a block read with the same fields, one column per field.
    void appendRows(std::vector<ColumnValues>&& block);
    Row row(int index) const;

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& name) const;
    void setValue(int row, int column, const QVariant& value);
    void setValue(int row, const QString& name, const QVariant& value);

    // Typed reads; a null or absent value gives the empty form (empty text, 0, false, null date).
    QString text(int row, const QString& name) const;
    Money money(int row, const QString& name) const;
    double number(int row, const QString& name) const;
    qlonglong integer(int row, const QString& name) const;
    bool yesNo(int row, const QString& name) const;
    QDateTime date(int row, const QString& name) const;

    // What a grid shows in a cell: the field's display function, or the kind's default form.
    QString displayText(int row, int column) const;

    // First row whose field's text equals the given text; -1 when none.
    int locate(const QString& name, const QString& text) const;
    // Stable sort by one field; nulls sort first.
    void sortBy(int column, bool ascending);
    // Appends copies of the other set's rows at the given positions, field by field by name.
    void copyRows(const DataSet& other, const QVector<int>& positions);

    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row) { currentRow_ = row; }

    void setListener(DataSetListener* listener) { listener_ = listener; }

    // The canonical text of a value of a kind: money in shortest decimal form, dates as
    // yyyy-MM-dd HH:mm:ss, yes/no as -1/0.
    static QString valueText(const QVariant& value, FieldKind kind);
    static QVariant convert(const QVariant& value, FieldKind kind);

private:
    class ChangeScope;
    bool contains(int row, int column) const;
    QVector<Field> fields_;
    std::vector<ColumnValues> columns_;
    int rowCount_ = 0;
    int currentRow_ = -1;
    DataSetListener* listener_ = nullptr;
};
