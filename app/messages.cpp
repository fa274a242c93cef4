/*
 * Delivers the program's numbered messages to QObjects that implement MessageReceiver, either at
 * once or as queued calls on the target's thread. Each posted message is copied into a lambda
 * together with a guarded pointer to its target. When that lambda runs, it either delivers the
 * message or, while a PostedMessageHold lives, appends it to a shared list. The last hold to end
 * queues that list again in arrival order rather than handling it inside the destructor.
 */
#include "messages.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <optional>
#include <utility>

qintptr sendMessage(QObject* target, int msg, qintptr wParam, qintptr lParam) {
    auto* receiver = dynamic_cast<MessageReceiver*>(target);
    return receiver ? receiver->receiveMessage(msg, wParam, lParam) : 0;
}

namespace {

// A posted message: a number in lParam, or a text handed to the handler as a MessageText.
struct PostedMessage {
    QPointer<QObject> target;
    int msg;
    qintptr wParam;
    qintptr lParam;
    std::optional<QString> text;
};

int holds = 0;
QVector<PostedMessage> heldMessages;

void deliver(const PostedMessage& m) {
    if (!m.target)
        return;
    if (m.text) {
        // The UTF-8 buffer lives only until this branch ends, so a handler must copy the text, not
        // keep the pointer.
        const MessageText param(*m.text);
        sendMessage(m.target, m.msg, m.wParam, param.param());
    } else {
        sendMessage(m.target, m.msg, m.wParam, m.lParam);
    }
}

void post(const PostedMessage& m) {
    if (!m.target)
        return;
    // The target is the call's context: Qt drops the queued call when the target is destroyed first.
    QMetaObject::invokeMethod(
        m.target,
        [m] {
            if (holds > 0)
                heldMessages.append(m);
            else
                deliver(m);
        },
        Qt::QueuedConnection);
}

}  // namespace

void postMessage(QObject* target, int msg, qintptr wParam, qintptr lParam) {
    post({target, msg, wParam, lParam, std::nullopt});
}

void postMessageText(QObject* target, int msg, qintptr wParam, const QString& text) {
    post({target, msg, wParam, 0, text});
}

PostedMessageHold::PostedMessageHold() {
    ++holds;
}

PostedMessageHold::~PostedMessageHold() {
    if (--holds > 0)
        return;
    // The list is emptied before re-posting, so a hold taken before the re-posted calls run
    // collects into a fresh list.
    const QVector<PostedMessage> held = std::exchange(heldMessages, {});
    for (const PostedMessage& m : held)
        post(m);
}

QString MessageText::read(qintptr param) {
    return param ? QString::fromUtf8(reinterpret_cast<const char*>(param)) : QString();
}
