#pragma once

#include <QString>

struct tls;

// Makes a TLS context refuse a server whose certificate no trusted authority signed, or that was not
// issued for host (a name or an address). The SIP library's own client takes any certificate. Returns 0
// or an errno value.
int RequireVerifiedServer(tls* context, const QString& host);
