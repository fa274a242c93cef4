#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class DataSet;

// Draws each row's text in the colour its data set row asks for; the selected cell of the focused grid
// keeps the default colours.
class RowColourDelegate : public QStyledItemDelegate {
public:
    RowColourDelegate(const DataSet* rows, std::function<QColor(int row)> colourOf, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const DataSet* rows_;
    std::function<QColor(int row)> colourOf_;
};
