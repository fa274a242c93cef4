#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sipservices {

// A free port on the loopback address, for UDP and TCP alike.
int FreePort();

// A real registrar and proxy (kamailio) on the loopback address with a user table of its own: REGISTER
// needs digest authentication, an INVITE to a registered user goes to every phone registered for him.
class Registrar {
public:
    struct User {
        QString name;
        QString password;
    };
    // withTls: it also takes TLS, on tlsPort(), with a certificate of its own for 127.0.0.1 that no
    // authority signed.
    explicit Registrar(const QList<User>& users, bool withTls = false);
    ~Registrar();
    bool start();
    void stop();
    int port() const { return port_; }
    int tlsPort() const { return tlsPort_; }
    QString certificatePath() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    QString log() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_;
    int tlsPort_ = 0;
};

// sipp scenarios. A caller's user part may hold sipp's [call_number], for calls from several numbers.
// A caller rings the shop's account, hears it ring (a 180 and never a 200), and hangs up (CANCEL, then
// the 487).
QByteArray CallThenCancel(const QString& callerUser);
// The same, and then the same call's INVITE once more as a new transaction (CSeq 2), as a caller's phone
// sends it after a challenge.
QByteArray CallThenCancelTwice(const QString& callerUser);
// A caller whose call another phone of the account answers: rings, takes the 200, acknowledges it.
QByteArray CallAnsweredElsewhere(const QString& callerUser);
// A caller who only sends his INVITE, for floods.
QByteArray InviteOnly(const QString& callerUser);
// The shop's desk phone: registers the account (digest from sipp's -au/-ap) with its calls to contactPort.
QByteArray RegisterPhone(int contactPort);
// The desk phone taking a call: rings, answers after a moment, takes the ACK.
QByteArray PhoneAnswers();

// sipp run against the registrar from its own port on the loopback address; extra arguments are added.
class Sipp {
public:
    // Starts it in the background, from localPort (a free one when 0).
    bool start(const QByteArray& scenario, int registrarPort, const QStringList& arguments,
               int localPort = 0);
    // Waits for it: its exit code (0: every step as the scenario expects, -1 when it did not end), with its
    // output.
    int finish(QString* output, int ms = 30000);
    bool running() const { return process_.state() != QProcess::NotRunning; }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

// Runs a sipp scenario to its end; what Sipp::finish returns.
int RunSipp(const QByteArray& scenario, int registrarPort, const QStringList& arguments, QString* output);

}  // namespace sipservices
