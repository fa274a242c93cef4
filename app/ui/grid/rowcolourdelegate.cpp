/*
 * Colours a grid's text row by row through a callback, set in initStyleOption after the base class
 * has filled the option.
 */
#include "ui/grid/rowcolourdelegate.h"

#include "data/dataset.h"

RowColourDelegate::RowColourDelegate(const DataSet* rows, std::function<QColor(int row)> colourOf,
                                     QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows), colourOf_(std::move(colourOf)) {}

void RowColourDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool focusedSelection =
        (option->state & QStyle::State_Selected) && option->widget && option->widget->hasFocus();
    // The callback is only asked about rows below the data set's record count. A selected cell in
    // a focused view keeps the palette's highlight text.
    if (focusedSelection || index.row() >= rows_->recordCount())
        return;
    option->palette.setColor(QPalette::Text, colourOf_(index.row()));
}
