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
    explicit Registrar(const QList<User>& users);
    ~Registrar();
    bool start();
    void stop();
    int port() const { return port_; }
    QString log() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_;
};

// A sipp scenario: a caller whose From has that user part rings the shop's account, hears it ring (a 180
// and never a 200), and hangs up (CANCEL, then the 487).
QByteArray CallThenCancel(const QString& callerUser);

// Runs a sipp scenario (its XML) against the registrar as a caller from its own port on the loopback
// address; extra arguments are added. Returns sipp's exit code (0: every step as the scenario expects),
// with its output in output.
int RunSipp(const QByteArray& scenario, int registrarPort, const QStringList& arguments, QString* output);

}  // namespace sipservices
