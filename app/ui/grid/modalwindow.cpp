/*
 * Runs a widget as an application-modal top-level window in a local event loop. RunModal centres
 * the window, then installs a HideWatcher that quits the loop when the program hides the window.
 * It removes the filter once the loop returns.
 */
#include "ui/grid/modalwindow.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop* loop) : loop_(loop) {}

protected:
    // Always returns false, so the window still receives every event it is sent.
    bool eventFilter(QObject*, QEvent* event) override {
        // Minimising hides the window spontaneously; only closing it ends the loop.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

void centreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Sizing comes first, so that frameGeometry has its final size before it is centred.
    window.adjustSize();
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace

void RunModal(QWidget& window) {
    window.setWindowFlag(Qt::Window, true);
    window.setWindowModality(Qt::ApplicationModal);
    centreOnScreen(window);
    QEventLoop loop;
    HideWatcher watcher(&loop);
    window.installEventFilter(&watcher);
    window.show();
    // If show() left the window hidden, no later hide would quit the loop, so the loop is not
    // started.
    if (window.isVisible())
        loop.exec();
    // The filter is removed before the stack watcher is destroyed.
    window.removeEventFilter(&watcher);
}
