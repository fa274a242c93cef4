#pragma once

#include <QAbstractTableModel>

#include "data/dataset.h"

// Shows a DataSet in a grid: visible fields as columns, display labels as titles, display texts
// as cells. Follows every change of the data set.
class DataSetModel : public QAbstractTableModel, private DataSetListener {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);
    ~DataSetModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The data set's field shown in a grid column, and back; -1 when none.
    int fieldOfColumn(int column) const;
    int columnOfField(int field) const;
    // Call after changing field properties (visibility, labels) in place.
    void refreshLayout();

private:
    void dataSetAboutToChange() override;
    void dataSetChanged() override;
    void rowsAboutToBeAppended(int first, int last) override;
    void rowsAppended() override;
    void rebuildColumns();

    DataSet* dataSet_;
    QVector<int> columns_;
};
