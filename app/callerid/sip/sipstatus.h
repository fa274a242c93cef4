#pragma once

#include <QString>

#include "callerid/sip/sipline.h"

// The status bar's words for a change of the SIP line's registration; empty for a change the operator
// need not hear of (switched off, registering).
QString SipLineStatusText(SipLine::State state, const QString& reason);
