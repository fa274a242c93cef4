/*
 * Gives grid columns titles chosen by a window. They are kept in a hash keyed by lower-cased field
 * name. headerData sends horizontal display headers through columnTitle, which tries that hash
 * first, then the field's display label, then its name. When fieldOfColumn gives a negative field
 * for a column, the name and title are empty.
 */
#include "ui/grid/gridmodel.h"

GridModel::GridModel(DataSet* dataSet, QObject* parent) : DataSetModel(dataSet, parent), dataSet_(dataSet) {}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return columnTitle(section);
    return DataSetModel::headerData(section, orientation, role);
}

QString GridModel::columnFieldName(int column) const {
    const int field = fieldOfColumn(column);
    return field < 0 ? QString() : dataSet_->field(field).name;
}

QString GridModel::columnTitle(int column) const {
    const int field = fieldOfColumn(column);
    if (field < 0)
        return {};
    const Field& f = dataSet_->field(field);
    // The lookup is lower-cased, so a title set for "Amount" also shows above a field named
    // "AMOUNT" brought by a later query.
    const auto set = titles_.constFind(f.name.toLower());
    if (set != titles_.constEnd())
        return *set;
    return f.displayLabel.isEmpty() ? f.name : f.displayLabel;
}

void GridModel::setColumnTitle(int column, const QString& title) {
    const QString name = columnFieldName(column);
    if (name.isEmpty())
        return;
    titles_.insert(name.toLower(), title);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::clearColumnTitles() {
    titles_.clear();
    // The guard keeps an empty model from signalling the range 0 to -1.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
