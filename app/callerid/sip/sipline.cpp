#include "callerid/sip/sipline.h"

#include "callerid/sip/sipstack.h"

SipLine::SipLine(QObject* parent) : QObject(parent) {}

SipLine::~SipLine() {
    stop();
}

void SipLine::start(const SipSettings& settings) {
    stop();
    if (!settings.enabled)
        return;
    report(State::Registering, {});
    // Reported on this object's thread; a report still queued when the line is gone is dropped.
    SipStackEvents events;
    events.registration = [this](bool registered, bool answered, const QString& why) {
        const State state = registered ? State::Registered : (answered ? State::Refused : State::NoAnswer);
        QMetaObject::invokeMethod(
            this, [this, state, why] { report(state, why); }, Qt::QueuedConnection);
    };
    events.call = [this](const QString& number, const QString& callId) {
        QMetaObject::invokeMethod(
            this, [this, number, callId] { emit incomingCall(number, callId); }, Qt::QueuedConnection);
    };
    events.ended = [this](const QString& callId) {
        QMetaObject::invokeMethod(
            this, [this, callId] { emit callEnded(callId); }, Qt::QueuedConnection);
    };
    stack_ = std::make_unique<SipStack>(settings, std::move(events));
}

void SipLine::stop() {
    ++run_;
    stack_.reset();
    report(State::Off, {});
}

void SipLine::report(State state, const QString& reason) {
    if (state == state_ && reason == reason_)
        return;
    state_ = state;
    reason_ = reason;
    emit stateChanged(state, reason);
}
