#pragma once

#include <QByteArray>
#include <optional>

#include "callerid/sip/callernumber.h"

struct sip_msg;

// The caller of an INVITE as the network asserts him: P-Asserted-Identity, else Remote-Party-ID, else
// From; of a sip: or sips: address its user part, of a tel: address its number. An identity the library
// cannot read gives way to the next.
CallerNumber CallerOfInvite(const sip_msg& msg, const NumberHabits& habits);

// The same for a message as it came off the wire, decoded by the SIP library; nothing when the bytes are
// no SIP message.
std::optional<CallerNumber> CallerOfRawMessage(const QByteArray& bytes, const NumberHabits& habits);
