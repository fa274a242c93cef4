#include "sipservices.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace sipservices {

namespace {

const char* const Config = R"(#!KAMAILIO
debug=2
log_stderror=yes
children=2
listen=udp:127.0.0.1:%PORT%
listen=tcp:127.0.0.1:%PORT%
alias="127.0.0.1:%PORT%"
mpath="/usr/lib/x86_64-linux-gnu/kamailio/modules/"
loadmodule "tm.so"
loadmodule "tmx.so"
loadmodule "sl.so"
loadmodule "rr.so"
loadmodule "pv.so"
loadmodule "maxfwd.so"
loadmodule "usrloc.so"
loadmodule "registrar.so"
loadmodule "textops.so"
loadmodule "siputils.so"
loadmodule "xlog.so"
loadmodule "corex.so"
loadmodule "kex.so"
loadmodule "db_text.so"
loadmodule "auth.so"
loadmodule "auth_db.so"
modparam("usrloc", "db_mode", 0)
modparam("auth_db", "db_url", "text://%DB%")
modparam("auth_db", "calculate_ha1", yes)
modparam("auth_db", "password_column", "password")
modparam("auth_db", "load_credentials", "")
modparam("registrar", "max_contacts", 5)
request_route {
    if (!mf_process_maxfwd_header("10")) { sl_send_reply("483", "Too Many Hops"); exit; }
    if (has_totag()) {
        if (loose_route()) { t_relay(); exit; }
        if (is_method("ACK")) { if (t_check_trans()) { t_relay(); } exit; }
        sl_send_reply("404", "Not here"); exit;
    }
    if (is_method("CANCEL")) { if (t_check_trans()) { t_relay(); } exit; }
    t_check_trans();
    if (is_method("REGISTER")) {
        if (!auth_check("$fd", "subscriber", "1")) { auth_challenge("$fd", "0"); exit; }
        consume_credentials();
        if (!save("location")) { sl_reply_error(); }
        exit;
    }
    if (is_method("INVITE")) {
        record_route();
        if (!lookup("location")) { sl_send_reply("404", "Not Found"); exit; }
        t_relay();
        exit;
    }
    sl_send_reply("405", "Not allowed");
}
)";

// A caller through the proxy to the shop's account: the INVITE, its ringing, then the caller hangs up. The
// CANCEL and the ACK of the 487 carry the INVITE's branch, four and seven steps back. The CANCEL's 200 and
// the INVITE's 487 may come in either order.
const char* const CallThenCancelScenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="call then cancel">
  <send retrans="500">
    <![CDATA[
INVITE sip:shop@[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: "Caller" <sip:%CALLER%@[local_ip]:[local_port]>;tag=[call_number]
To: <sip:shop@[remote_ip]:[remote_port]>
Call-ID: [call_id]
CSeq: 1 INVITE
Contact: <sip:caller@[local_ip]:[local_port]>
Max-Forwards: 70
Content-Length: 0

    ]]>
  </send>
  <recv response="100" optional="true"/>
  <recv response="180"/>
  <pause milliseconds="300"/>
  <send>
    <![CDATA[
CANCEL sip:shop@[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch-4]
From: "Caller" <sip:%CALLER%@[local_ip]:[local_port]>;tag=[call_number]
To: <sip:shop@[remote_ip]:[remote_port]>
Call-ID: [call_id]
CSeq: 1 CANCEL
Max-Forwards: 70
Content-Length: 0

    ]]>
  </send>
  <recv response="200" optional="true"/>
  <recv response="487"/>
  <send>
    <![CDATA[
ACK sip:shop@[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch-7]
From: "Caller" <sip:%CALLER%@[local_ip]:[local_port]>;tag=[call_number]
To: <sip:shop@[remote_ip]:[remote_port]>[peer_tag_param]
Call-ID: [call_id]
CSeq: 1 ACK
Max-Forwards: 70
Content-Length: 0

    ]]>
  </send>
</scenario>
)";

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

// Whether something holds the UDP port on the loopback address.
bool portTaken(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = loopback(port);
    const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    close(fd);
    return taken;
}

}  // namespace

int FreePort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

Registrar::Registrar(const QList<User>& users) : port_(FreePort()) {
    const QString db = dir_.filePath(QStringLiteral("db"));
    QDir().mkpath(db);
    QByteArray subscribers =
        "id(int,auto) username(str) domain(str) password(str) ha1(str,null) ha1b(str,null)\n";
    int id = 0;
    for (const User& user : users)
        subscribers += QByteArray::number(++id) + ':' + user.name.toUtf8() +
                       ":127.0.0.1:" + user.password.toUtf8() + "::\n";
    write(QDir(db).filePath(QStringLiteral("subscriber")), subscribers);
    write(QDir(db).filePath(QStringLiteral("version")), "table_name(str) table_version(int)\nsubscriber:7\n");
    QByteArray config(Config);
    config.replace("%PORT%", QByteArray::number(port_)).replace("%DB%", QFile::encodeName(db));
    write(dir_.filePath(QStringLiteral("kamailio.cfg")), config);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("kamailio.log")));
    // kamailio forks its workers: a group of their own, so that stopping ends every one of them.
    process_.setChildProcessModifier([] { setpgid(0, 0); });
}

Registrar::~Registrar() {
    stop();
}

bool Registrar::start() {
    process_.start(QStringLiteral("kamailio"),
                   {QStringLiteral("-f"), dir_.filePath(QStringLiteral("kamailio.cfg")),
                    QStringLiteral("-DD"), QStringLiteral("-E"), QStringLiteral("-w"), dir_.path(),
                    QStringLiteral("-P"), dir_.filePath(QStringLiteral("kamailio.pid"))});
    if (!process_.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (process_.state() != QProcess::Running)
            return false;
        if (portTaken(port_))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void Registrar::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(process_.processId());
    ::kill(-group, SIGTERM);
    if (!process_.waitForFinished(5000)) {
        ::kill(-group, SIGKILL);
        process_.waitForFinished(5000);
    }
    // Workers that outlive their main process go with the group.
    ::kill(-group, SIGKILL);
}

QString Registrar::log() const {
    QFile file(dir_.filePath(QStringLiteral("kamailio.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000)) : QString();
}

QByteArray CallThenCancel(const QString& callerUser) {
    return QByteArray(CallThenCancelScenario).replace("%CALLER%", callerUser.toUtf8());
}

int RunSipp(const QByteArray& scenario, int registrarPort, const QStringList& arguments, QString* output) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scenario.xml"));
    write(file, scenario);
    QProcess sipp;
    sipp.setProcessChannelMode(QProcess::MergedChannels);
    sipp.setWorkingDirectory(dir.path());
    QStringList all{QStringLiteral("127.0.0.1:%1").arg(registrarPort),
                    QStringLiteral("-sf"),
                    file,
                    QStringLiteral("-i"),
                    QStringLiteral("127.0.0.1"),
                    QStringLiteral("-p"),
                    QString::number(FreePort()),
                    QStringLiteral("-m"),
                    QStringLiteral("1"),
                    QStringLiteral("-nostdin"),
                    QStringLiteral("-timeout"),
                    QStringLiteral("20s"),
                    QStringLiteral("-trace_err")};
    all << arguments;
    sipp.start(QStringLiteral("sipp"), all);
    if (!sipp.waitForFinished(30000)) {
        sipp.kill();
        sipp.waitForFinished(5000);
        if (output)
            *output = QStringLiteral("sipp did not finish: ") + QString::fromUtf8(sipp.readAll());
        return -1;
    }
    if (output) {
        *output = QString::fromUtf8(sipp.readAll());
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*errors.log")})) {
            QFile log(dir.filePath(name));
            if (log.open(QIODevice::ReadOnly))
                *output += QString::fromUtf8(log.readAll().right(3000));
        }
    }
    return sipp.exitStatus() == QProcess::NormalExit ? sipp.exitCode() : -1;
}

}  // namespace sipservices
