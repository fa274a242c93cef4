#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "callerid/sip/sipsettings.h"

// What the SIP library's thread reports; called on that thread.
struct SipStackEvents {
    // A final answer to a registration: registered, or refused with the registrar's code and reason,
    // or no answer at all (answered false) with why.
    std::function<void(bool registered, bool answered, const QString& reason)> registration;
    std::function<void(const QString& number, const QString& callId)> call;
    std::function<void(const QString& callId)> ended;
    // The line listens for calls at this address (address:port).
    std::function<void(const QString& address)> listening;
};

// The SIP library's event loop on a thread of its own, with the account's registration and the listener
// for INVITEs. Destroying it ends the loop and waits for the thread.
class SipStack {
public:
    SipStack(const SipSettings& settings, SipStackEvents events);
    ~SipStack();
    SipStack(const SipStack&) = delete;
    SipStack& operator=(const SipStack&) = delete;

    // Calls at most this many times a second from one address are taken; more are a flood and left
    // unanswered. At most this many branches ring at once.
    static constexpr int CallsPerSecondFromOneAddress = 10;
    static constexpr int MaxRingingBranches = 64;

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};
