#pragma once

class QWidget;

// While statements run: the hourglass cursor, and the grid does not redraw. Both return to normal
// when the scope ends, on every path including exceptions.
class BusyScope {
public:
    explicit BusyScope(QWidget* grid = nullptr);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QWidget* grid_;
    bool gridWasUpdating_ = false;
};
