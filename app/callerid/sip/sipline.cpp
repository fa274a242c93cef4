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
    // Korvane.ini may have been edited by hand: a value the settings window would refuse never reaches the
    // registrar (an expiry of 0, for one, would take the line's registration away).
    if (const QString problem = settings.problem(); !problem.isEmpty()) {
        report(State::NoAnswer, problem);
        return;
    }
    report(State::Registering, {});
    // Reported on this object's thread. A report still queued when the line is gone, or from a stack that
    // has been stopped since, is dropped.
    const quint64 run = ++run_;
    const auto post = [this, run](std::function<void()> deliver) {
        QMetaObject::invokeMethod(
            this,
            [this, run, deliver] {
                if (run == run_)
                    deliver();
            },
            Qt::QueuedConnection);
    };
    SipStackEvents events;
    events.registration = [this, post](bool registered, bool answered, const QString& why) {
        const State state = registered ? State::Registered : (answered ? State::Refused : State::NoAnswer);
        post([this, state, why] { report(state, why); });
    };
    events.call = [this, post](const QString& number, const QString& callId) {
        post([this, number, callId] { emit incomingCall(number, callId); });
    };
    events.ended = [this, post](const QString& callId) { post([this, callId] { emit callEnded(callId); }); };
    events.listening = [this, post](const QString& address) {
        post([this, address] { localAddress_ = address; });
    };
    stack_ = std::make_unique<SipStack>(settings, std::move(events));
}

void SipLine::stop() {
    ++run_;
    stack_.reset();
    localAddress_.clear();
    report(State::Off, {});
}

void SipLine::report(State state, const QString& reason) {
    if (state == state_ && reason == reason_)
        return;
    state_ = state;
    reason_ = reason;
    emit stateChanged(state, reason);
}
