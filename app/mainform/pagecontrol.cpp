/*
 * A tab widget with its tabs at the bottom, using a tab bar that paints each visible tab itself: a
 * fill, a dark grey border and centred text. Tabs are at least 40 pixels wider than their text and
 * 4 pixels taller than the base size. SheetCaption maps the four known sheet names to captions.
 */
#include "mainform/pagecontrol.h"

#include <QPainter>

#include "mainform/colours.h"

TPageTabBar::TPageTabBar(QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
}

QSize TPageTabBar::tabSizeHint(int index) const {
    const QSize size = QTabBar::tabSizeHint(index);
    // Text 60 pixels wide gives a tab at least 100 pixels wide.
    return {qMax(size.width(), fontMetrics().horizontalAdvance(tabText(index)) + 40), size.height() + 4};
}

void TPageTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        // Shrinking by a pixel at each side leaves a gap between neighbouring tabs.
        const QRect box = tabRect(i).adjusted(1, 0, -1, -1);
        const bool active = i == currentIndex();
        painter.fillRect(box, active ? FrameBlue : TabGrey);
        painter.setPen(Qt::darkGray);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(active ? Qt::white : Qt::black);
        painter.drawText(box, Qt::AlignCenter, tabText(i));
    }
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("PageControl1"));
    setTabBar(new TPageTabBar(this));
    setTabPosition(QTabWidget::South);
}

QString SheetCaption(const QString& sheetName) {
    if (sheetName == QLatin1String("tsCall"))
        return QStringLiteral("来电信息");
    if (sheetName == QLatin1String("tsOrder"))
        return QStringLiteral("订单信息");
    if (sheetName == QLatin1String("tsCustom"))
        return QStringLiteral("客户信息");
    if (sheetName == QLatin1String("tsTest"))
        return QStringLiteral("测试页");
    // Any other name gets an empty caption.
    return QString();
}
