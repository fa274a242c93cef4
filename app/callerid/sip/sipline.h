#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "callerid/sip/sipsettings.h"

class SipStack;

// The shop's SIP account as one more desk phone: registers with the registrar, re-registers before the
// registration runs out and tries again with growing pauses when it is refused or not answered. An
// incoming INVITE is answered with 180 Ringing only — never taken, never refused — and reported once
// as a call; the branch ends when the caller hangs up or the phone answers. The SIP library runs on a
// thread of its own; everything here is reported on the owner's thread.
class SipLine : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Registering, Registered, Refused, NoAnswer };
    Q_ENUM(State)

    explicit SipLine(QObject* parent = nullptr);
    ~SipLine() override;

    // Starts the line with these settings, stopping one under way; a line switched off stays off.
    void start(const SipSettings& settings);
    void stop();
    State state() const { return state_; }
    // The registrar's reason for the last refusal, or why there was no answer.
    const QString& reason() const { return reason_; }
    // Where the line listens for calls (address:port), once it has started; what a PBX that sends calls to
    // a fixed address is given.
    const QString& localAddress() const { return localAddress_; }

signals:
    // The registration changed: reported once per change, not at every retry.
    void stateChanged(SipLine::State state, const QString& reason);
    // A caller rings: his number as the shop stores it, empty when it is withheld or unusable.
    void incomingCall(const QString& number, const QString& callId);
    // A ringing branch ended (the caller hung up, or another phone answered).
    void callEnded(const QString& callId);

private:
    void report(State state, const QString& reason);

    std::unique_ptr<SipStack> stack_;
    quint64 run_ = 0;
    State state_ = State::Off;
    QString reason_;
    QString localAddress_;
};
