#pragma once

#include <QDialog>

class QLabel;
class QTimer;
class QToolButton;

// The About window: a borderless picture with a scrolling text. The first click on the picture stops
// the scrolling, a second one closes it, as does its "X" button. The program's version stands under
// the title.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QToolButton* sbClose;
    QTimer* TimerScroll;
    QLabel* LblVersion;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int offset_ = 0;
};

void ShowAbout(QWidget* parent);
