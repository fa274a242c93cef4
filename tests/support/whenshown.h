#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `answer` on the first visible window of type W once the modal loop that opens it is running.
template <typename W>
void WhenShown(std::function<void(W&)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* w = qobject_cast<W*>(window); w && w->isVisible()) {
                timer->stop();
                timer->deleteLater();
                answer(*w);
                return;
            }
        }
    });
    timer->start();
}
