/*
 * Tightens a TLS context of the SIP library through the OpenSSL context behind it, so the
 * handshake checks the server certificate's chain and its name or address.
 */
#include "callerid/sip/tlstrust.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <cerrno>

// The library's OpenSSL context is declared only for callers that say they build with OpenSSL.
#define USE_OPENSSL 1
#include "callerid/sip/relib.h"

int RequireVerifiedServer(tls* context, const QString& host) {
    SSL_CTX* ssl = tls_openssl_context(context);
    // A handle with no OpenSSL context behind it has nothing to tighten, and the caller gets
    // EINVAL.
    if (!ssl)
        return EINVAL;
    SSL_CTX_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    X509_VERIFY_PARAM* checks = SSL_CTX_get0_param(ssl);
    const QByteArray name = host.trimmed().toUtf8();
    const bool byAddress = !QHostAddress(host.trimmed()).isNull();
    const int ok = byAddress ? X509_VERIFY_PARAM_set1_ip_asc(checks, name.constData())
                             : X509_VERIFY_PARAM_set1_host(checks, name.constData(), size_t(name.size()));
    // Both OpenSSL setters return 1 on success, so any other value becomes EINVAL.
    return ok == 1 ? 0 : EINVAL;
}
