#include "messages.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <utility>

qintptr sendMessage(QObject* target, int msg, qintptr wParam, qintptr lParam) {
    auto* receiver = dynamic_cast<MessageReceiver*>(target);
    return receiver ? receiver->receiveMessage(msg, wParam, lParam) : 0;
}

namespace {

struct HeldMessage {
    QPointer<QObject> target;
    int msg;
    qintptr wParam;
    qintptr lParam;
};

int holds = 0;
QVector<HeldMessage> heldMessages;

}  // namespace

void postMessage(QObject* target, int msg, qintptr wParam, qintptr lParam) {
    if (!target)
        return;
    // The target is the call's context: Qt drops the queued call when the target is destroyed first.
    QMetaObject::invokeMethod(
        target,
        [target, msg, wParam, lParam] {
            if (holds > 0)
                heldMessages.append({target, msg, wParam, lParam});
            else
                sendMessage(target, msg, wParam, lParam);
        },
        Qt::QueuedConnection);
}

PostedMessageHold::PostedMessageHold() {
    ++holds;
}

PostedMessageHold::~PostedMessageHold() {
    if (--holds > 0)
        return;
    const QVector<HeldMessage> held = std::exchange(heldMessages, {});
    for (const HeldMessage& m : held)
        postMessage(m.target, m.msg, m.wParam, m.lParam);
}

QString MessageText::read(qintptr param) {
    return param ? QString::fromUtf8(reinterpret_cast<const char*>(param)) : QString();
}
