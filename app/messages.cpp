#include "messages.h"

#include <QMetaObject>
#include <QObject>

qintptr sendMessage(QObject* target, int msg, qintptr wParam, qintptr lParam) {
    auto* receiver = dynamic_cast<MessageReceiver*>(target);
    return receiver ? receiver->receiveMessage(msg, wParam, lParam) : 0;
}

void postMessage(QObject* target, int msg, qintptr wParam, qintptr lParam) {
    if (!target)
        return;
    // The target is the call's context: Qt drops the queued call when the target is destroyed first.
    QMetaObject::invokeMethod(
        target, [target, msg, wParam, lParam] { sendMessage(target, msg, wParam, lParam); },
        Qt::QueuedConnection);
}

void postMessageText(QObject* target, int msg, qintptr wParam, const QString& text) {
    if (!target)
        return;
    QMetaObject::invokeMethod(
        target,
        [target, msg, wParam, text] {
            const MessageText param(text);
            sendMessage(target, msg, wParam, param.param());
        },
        Qt::QueuedConnection);
}

QString MessageText::read(qintptr param) {
    return param ? QString::fromUtf8(reinterpret_cast<const char*>(param)) : QString();
}
