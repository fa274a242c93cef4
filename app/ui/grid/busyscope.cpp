/*
 * Shows the wait cursor and, given a grid, stops it repainting. The destructor restores the grid's
 * earlier update state, then the cursor.
 */
#include "ui/grid/busyscope.h"

#include <QGuiApplication>
#include <QWidget>

BusyScope::BusyScope(QWidget* grid) : grid_(grid) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (grid_) {
        gridWasUpdating_ = grid_->updatesEnabled();
        grid_->setUpdatesEnabled(false);
    }
}

BusyScope::~BusyScope() {
    if (grid_)
        grid_->setUpdatesEnabled(gridWasUpdating_);
    QGuiApplication::restoreOverrideCursor();
}
