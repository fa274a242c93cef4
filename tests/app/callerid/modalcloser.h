#pragma once

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Closes every modal window that opens while it lives, after letting a test look at it; records the
// class names of the windows it closed.
class ModalCloser : public QObject {
public:
    explicit ModalCloser(std::function<void(QWidget*)> look = {}) : look_(std::move(look)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            closed << QString::fromLatin1(modal->metaObject()->className());
            if (look_)
                look_(modal);
            modal->close();
        });
        timer_.start();
    }
    QStringList closed;

private:
    QTimer timer_;
    std::function<void(QWidget*)> look_;
};
