/*
 * Draws the status bar's three panels from the texts in texts_, each inside the rectangle
 * panelRect works out from the current width. setPanelText stores a text and schedules a repaint
 * of that panel's rectangle only, and paintEvent redraws all three panels from the stored texts.
 */
#include "mainform/statuspanels.h"

#include <QLocale>
#include <QPainter>

#include "mainform/colours.h"

TStatusPanels::TStatusPanels(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TStatusPanels::setPanelText(Panel panel, const QString& text) {
    texts_.at(panel) = text;
    update(panelRect(panel));
}

QRect TStatusPanels::panelRect(Panel panel) const {
    // Example: at width 800 the middle panel is 800 - 120 - 180 = 500 wide and the time panel
    // starts at x 620; below 300 pixels the middle is 0 and the time panel starts at x 120.
    const int middle = qMax(0, width() - LeftWidth - RightWidth);
    switch (panel) {
        case UserPanel:
            return {0, 0, LeftWidth, height()};
        case TextPanel:
            return {LeftWidth, 0, middle, height()};
        case TimePanel:
            break;
    }
    return {LeftWidth + middle, 0, RightWidth, height()};
}

QSize TStatusPanels::sizeHint() const {
    // 500 wide, which is both side panels plus 200 for the middle one, and one text line plus 6
    // pixels high.
    return {LeftWidth + RightWidth + 200, fontMetrics().height() + 6};
}

void TStatusPanels::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (Panel panel : {UserPanel, TextPanel, TimePanel}) {
        const QRect box = panelRect(panel);
        painter.fillRect(box, FrameBlue);
        painter.setPen(FrameBlue.darker(140));
        // Shrunk by one pixel so the outline falls inside this panel's box rather than on its
        // neighbour.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::yellow);
        painter.drawText(box.adjusted(2, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         texts_.at(panel));
    }
}

QString StatusDateTimeText(const QDateTime& time) {
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
           chinese.dayName(time.date().dayOfWeek(), QLocale::LongFormat);
}
