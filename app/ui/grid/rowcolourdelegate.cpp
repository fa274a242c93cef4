#include "ui/grid/rowcolourdelegate.h"

#include <QAbstractItemView>

RowColourDelegate::RowColourDelegate(std::function<QColor(int row)> colourOfRow, QObject* parent)
    : QStyledItemDelegate(parent), colourOfRow_(std::move(colourOfRow)) {}

void RowColourDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool focusedSelection =
        (option->state & QStyle::State_Selected) && option->widget && option->widget->hasFocus();
    if (focusedSelection)
        return;
    const QColor colour = colourOfRow_(index.row());
    if (colour.isValid())
        option->palette.setColor(QPalette::Text, colour);
}

QColor RowColourDelegate::textColour(const QModelIndex& index, const QWidget* grid) const {
    QStyleOptionViewItem option;
    option.widget = grid;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(grid);
        view && view->selectionModel() && view->selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    initStyleOption(&option, index);
    return option.palette.color(QPalette::Text);
}
