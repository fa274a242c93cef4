#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

namespace bench {

// Shows a window and waits until the platform has exposed it: before that a repaint draws nothing, and a
// "first screen painted" would be timed without its painting.
inline void ShowExposed(QWidget& window) {
    window.show();
    const QDeadlineTimer deadline(10000);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window.windowHandle() || !window.windowHandle()->isExposed())
        qFatal("the window %s was not exposed", qPrintable(window.objectName()));
}

}  // namespace bench
