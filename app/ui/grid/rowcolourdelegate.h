#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

// Draws the text of every cell of a row in the colour the row asks for; the selected cell of the
// focused grid keeps the standard look.
class RowColourDelegate : public QStyledItemDelegate {
public:
    // colourOfRow gets the model's row; an invalid colour leaves the row as it is.
    RowColourDelegate(std::function<QColor(int row)> colourOfRow, QObject* parent);

    // The colour a cell's text is drawn in, as the grid draws it.
    QColor textColour(const QModelIndex& index, const QWidget* grid) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::function<QColor(int row)> colourOfRow_;
};
