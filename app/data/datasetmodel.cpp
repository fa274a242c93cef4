/*
 * Presents a DataSet as a flat Qt table model and registers itself as the set's only listener.
 * Each data set change becomes a model reset, and each block append becomes a row insertion.
 * columns_ maps grid columns to field indexes and lists only visible fields. It is rebuilt inside
 * every reset because assign may replace the fields. The data set must outlive the model.
 */
#include "data/datasetmodel.h"

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {
    // setListener replaces any listener set before, so only the latest model receives
    // notifications.
    dataSet_->setListener(this);
    rebuildColumns();
}

DataSetModel::~DataSetModel() {
    // Unregistering keeps the data set from calling into a destroyed model.
    dataSet_->setListener(nullptr);
}

// A valid parent gets no rows, which keeps the table flat.
int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataSet_->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_.size();
}

// Only DisplayRole carries a value, and the grid column is mapped through columns_ to its field.
QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= dataSet_->recordCount() || index.column() >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return dataSet_->displayText(index.row(), columns_[index.column()]);
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Field& field = dataSet_->field(columns_[section]);
    return field.displayLabel.isEmpty() ? field.name : field.displayLabel;
}

int DataSetModel::fieldOfColumn(int column) const {
    return column >= 0 && column < columns_.size() ? columns_[column] : -1;
}

// Gives -1 for a field that is hidden or does not exist.
int DataSetModel::columnOfField(int field) const {
    return columns_.indexOf(field);
}

// Changes made to field properties in place do not go through the listener, so the layout is
// rebuilt inside an explicit reset.
void DataSetModel::refreshLayout() {
    beginResetModel();
    rebuildColumns();
    endResetModel();
}

void DataSetModel::dataSetAboutToChange() {
    beginResetModel();
}

// The columns are rebuilt between begin and end, so views see the new fields together with the new
// rows.
void DataSetModel::dataSetChanged() {
    rebuildColumns();
    endResetModel();
}

// The grid keeps its place and selection while a list's later rows come in.
void DataSetModel::rowsAboutToBeAppended(int first, int last) {
    beginInsertRows(QModelIndex(), first, last);
}

void DataSetModel::rowsAppended() {
    endInsertRows();
}

void DataSetModel::rebuildColumns() {
    columns_.clear();
    for (int i = 0; i < dataSet_->fieldCount(); ++i)
        if (dataSet_->field(i).visible)
            columns_ << i;
}
