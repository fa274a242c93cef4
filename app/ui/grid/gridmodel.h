#pragma once

#include <QHash>

#include "data/datasetmodel.h"

// The grid model of the grid windows: a DataSetModel whose column titles can be set apart from the
// fields' display labels (sort marks, captions chosen by a window). Titles belong to field names, so
// they survive a new query that brings the same fields.
class GridModel : public DataSetModel {
    Q_OBJECT
public:
    explicit GridModel(DataSet* dataSet, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The title shown above a grid column: the one set, else the display label, else the field name.
    QString columnTitle(int column) const;
    void setColumnTitle(int column, const QString& title);
    // Forgets every title set, so that the display labels show again.
    void clearColumnTitles();
    QString columnFieldName(int column) const;

private:
    DataSet* dataSet_;
    QHash<QString, QString> titles_;
};
