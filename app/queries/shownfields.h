#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QGroupBox;
class QWidget;
class DataSet;

// The frame "选择显示字段" of the query windows: one ticked box per column, named "cb" + column name.
// boxes: (column name, caption) in the order they are shown.
QGroupBox* MakeShownFieldsFrame(const QList<QPair<QString, QString>>& boxes, QWidget* parent,
                                QList<QCheckBox*>* created);

// Hides the column of every box that is not ticked; a ticked box shows its column.
void ApplyShownFields(DataSet& dataSet, const QList<QCheckBox*>& boxes);
