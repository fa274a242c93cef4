/*
 * Runs real SIP programs as child processes on the loopback address: a kamailio registrar and
 * proxy, and sipp clients driven by XML scenarios. Registrar writes its config, a text-database
 * user table and, optionally, TLS files and a self-signed certificate into its temporary directory
 * at construction. start() launches kamailio and waits until its UDP port is bound; stop(), also
 * run by the destructor, ends its whole process group. The scenario builders fill placeholders
 * such as %INVITE%, %CALLER% and %PHONEPORT% into fixed templates. Sipp writes a scenario into a
 * temporary directory of its own, starts sipp in the background, and finish() collects its exit
 * code and output.
 */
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

// The kamailio configuration template; the constructor fills in %PORT%, %DB% and %TLS%. The route
// passes in-dialog requests along their Record-Route, demands digest authentication on REGISTER
// against the subscriber table, relays an INVITE only to a registered contact (404 otherwise) and
// answers other methods with 405. With usrloc db_mode 0, registrations live in memory only, and
// min_expires 5 lets short Expires values through.
const char* const Config = R"(#!KAMAILIO
debug=2
log_stderror=yes
children=2
listen=udp:127.0.0.1:%PORT%
listen=tcp:127.0.0.1:%PORT%
alias="127.0.0.1:%PORT%"
mpath="/usr/lib/x86_64-linux-gnu/kamailio/modules/"
%TLS%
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
modparam("registrar", "min_expires", 5)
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

// Spliced in at %TLS%: a TLS listener on %TLSPORT%, with %DIR% pointing at the TLS domain file
// written beside the config.
const char* const TlsConfig = R"(enable_tls=yes
listen=tls:127.0.0.1:%TLSPORT%
alias="127.0.0.1:%TLSPORT%"
loadmodule "tls.so"
modparam("tls", "config", "%DIR%/tls.cfg"))";

// The server side uses the generated key and certificate; neither side verifies or requires a peer
// certificate, so the self-signed one is accepted.
const char* const TlsDomains = R"([server:default]
method = TLSv1.2+
verify_certificate = no
require_certificate = no
private_key = %DIR%/key.pem
certificate = %DIR%/cert.pem

[client:default]
verify_certificate = no
require_certificate = no
)";

// The caller's INVITE to the shop's account, from the user part %CALLER%.
const char* const CallerInvite = R"(  <send retrans="500">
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
  </send>)";

// A caller through the proxy to the shop's account: the INVITE, its ringing, then the caller hangs up. The
// CANCEL and the ACK of the 487 carry the INVITE's branch, four and seven steps back. The CANCEL's 200 and
// the INVITE's 487 may come in either order.
const char* const CallThenCancelScenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="call then cancel">
%INVITE%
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

// Provisional responses loop back to label 1 until the 200 arrives. rrs="true" stores the 200's
// Record-Route, so the ACK goes to [next_url] with [routes] and follows the dialog through the
// proxy, and as a transaction of its own it takes a fresh branch.
const char* const CallAnsweredElsewhereScenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="call answered elsewhere">
%INVITE%
  <label id="1"/>
  <recv response="100" optional="true" next="1"/>
  <recv response="180" optional="true" next="1"/>
  <recv response="200" rrs="true"/>
  <send>
    <![CDATA[
ACK [next_url] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: "Caller" <sip:%CALLER%@[local_ip]:[local_port]>;tag=[call_number]
To: <sip:shop@[remote_ip]:[remote_port]>[peer_tag_param]
Call-ID: [call_id]
CSeq: 1 ACK
[routes]
Max-Forwards: 70
Content-Length: 0

    ]]>
  </send>
</scenario>
)";

// The scenario is the INVITE alone, with no reply expected.
const char* const InviteOnlyScenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="invite only">
%INVITE%
</scenario>
)";

// The first REGISTER draws a 401 challenge, and auth="true" makes sipp build [authentication] for
// the second from the -au/-ap credentials; CSeq rises to 2 within the same Call-ID. The Contact
// points incoming calls at %PHONEPORT%.
const char* const RegisterPhoneScenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="register the desk phone">
  <send retrans="500">
    <![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:shop@[remote_ip]>;tag=[call_number]
To: <sip:shop@[remote_ip]>
Call-ID: [call_id]
CSeq: 1 REGISTER
Contact: <sip:shop@[local_ip]:%PHONEPORT%>
Expires: 60
Max-Forwards: 70
Content-Length: 0

    ]]>
  </send>
  <recv response="401" auth="true"/>
  <send retrans="500">
    <![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:shop@[remote_ip]>;tag=[call_number]
To: <sip:shop@[remote_ip]>
Call-ID: [call_id]
CSeq: 2 REGISTER
Contact: <sip:shop@[local_ip]:%PHONEPORT%>
[authentication]
Expires: 60
Max-Forwards: 70
Content-Length: 0

    ]]>
  </send>
  <recv response="200"/>
</scenario>
)";

// The answering side copies Via, From, To, Call-ID, CSeq and Record-Route from the received INVITE
// and adds a To tag made from sipp's pid and call number, so the ringing and the 200 belong to one
// dialog. The 200 is resent every 500 ms until the ACK comes.
const char* const PhoneAnswersScenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="the desk phone answers">
  <recv request="INVITE"/>
  <send>
    <![CDATA[
SIP/2.0 180 Ringing
[last_Via:]
[last_From:]
[last_To:];tag=[pid]phone[call_number]
[last_Call-ID:]
[last_CSeq:]
[last_Record-Route:]
Contact: <sip:shop@[local_ip]:[local_port]>
Content-Length: 0

    ]]>
  </send>
  <pause milliseconds="300"/>
  <send retrans="500">
    <![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]phone[call_number]
[last_Call-ID:]
[last_CSeq:]
[last_Record-Route:]
Contact: <sip:shop@[local_ip]:[local_port]>
Content-Length: 0

    ]]>
  </send>
  <recv request="ACK"/>
</scenario>
)";

// The messages of a scenario, without its opening and closing lines.
QByteArray scenarioBody(const QByteArray& scenario) {
    // open is the index just past the '>' that closes the <scenario ...> tag, and the body ends
    // right before </scenario>, so the XML declaration and both tags are left out. It is used only
    // on builder output, which holds both tags.
    const qsizetype open = scenario.indexOf('>', scenario.indexOf("<scenario")) + 1;
    return scenario.mid(open, scenario.lastIndexOf("</scenario>") - open);
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write fails as well as an open error.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // htonl and htons put the address and port in network byte order, as sockaddr_in requires.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

// Whether something holds the UDP port on the loopback address.
bool portTaken(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = loopback(port);
    // A failed bind is taken to mean something else holds the port; the probe socket is closed at
    // once, so the check does not keep the port itself.
    const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    close(fd);
    return taken;
}

}  // namespace

int FreePort() {
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket
    // is closed before returning, so the port is only known to be free at that moment. The result
    // is 0 if bind or getsockname fails.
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

// port_ is chosen at construction, so port() is known before start().
Registrar::Registrar(const QList<User>& users, bool withTls) : port_(FreePort()) {
    const QString db = dir_.filePath(QStringLiteral("db"));
    QDir().mkpath(db);
    QByteArray subscribers =
        "id(int,auto) username(str) domain(str) password(str) ha1(str,null) ha1b(str,null)\n";
    int id = 0;
    for (const User& user : users)
        subscribers += QByteArray::number(++id) + ':' + user.name.toUtf8() +
                       ":127.0.0.1:" + user.password.toUtf8() + "::\n";
    write(QDir(db).filePath(QStringLiteral("subscriber")), subscribers);
    // db_text reads table versions from this version table, which lists the subscriber table with
    // its version.
    write(QDir(db).filePath(QStringLiteral("version")), "table_name(str) table_version(int)\nsubscriber:7\n");
    QByteArray config(Config);
    QByteArray tls;
    if (withTls) {
        // The TLS port is picked separately from the UDP/TCP port.
        tlsPort_ = FreePort();
        const QByteArray dir = QFile::encodeName(dir_.path());
        // %DIR% becomes the encoded temporary path in both the domain file and the TLS snippet, so
        // tls.cfg, the key and the certificate are all found there.
        write(dir_.filePath(QStringLiteral("tls.cfg")), QByteArray(TlsDomains).replace("%DIR%", dir));
        tls = QByteArray(TlsConfig).replace("%TLSPORT%", QByteArray::number(tlsPort_)).replace("%DIR%", dir);
        QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                           QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                           dir_.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                           dir_.filePath(QStringLiteral("cert.pem")), QStringLiteral("-days"),
                           QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                           QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    }
    // When TLS is off, %TLS% becomes empty and leaves a blank line in the config.
    config.replace("%PORT%", QByteArray::number(port_))
        .replace("%DB%", QFile::encodeName(db))
        .replace("%TLS%", tls);
    write(dir_.filePath(QStringLiteral("kamailio.cfg")), config);
    // With log_stderror=yes, kamailio logs to stderr; merged with stdout, everything lands in
    // kamailio.log for log().
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("kamailio.log")));
    // kamailio forks its workers: a group of their own, so that stopping ends every one of them.
    process_.setChildProcessModifier([] { setpgid(0, 0); });
}

Registrar::~Registrar() {
    stop();
}

bool Registrar::start() {
    // -DD keeps kamailio in the foreground so QProcess tracks it, -E logs to stderr, -w sets the
    // working directory and -P the pid file.
    process_.start(QStringLiteral("kamailio"),
                   {QStringLiteral("-f"), dir_.filePath(QStringLiteral("kamailio.cfg")),
                    QStringLiteral("-DD"), QStringLiteral("-E"), QStringLiteral("-w"), dir_.path(),
                    QStringLiteral("-P"), dir_.filePath(QStringLiteral("kamailio.pid"))});
    if (!process_.waitForStarted(5000))
        return false;
    // Ready means the UDP port is bound. The wait lasts up to 10 seconds, polling every 20 ms, and
    // gives up at once if kamailio exits, for instance on a config error.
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
    // The child made itself a group leader, so its pid is also the group id, and a negative id
    // signals every worker in the group.
    const pid_t group = pid_t(process_.processId());
    ::kill(-group, SIGTERM);
    // SIGTERM first, with five seconds to end; SIGKILL if it lingers.
    if (!process_.waitForFinished(5000)) {
        ::kill(-group, SIGKILL);
        process_.waitForFinished(5000);
    }
    // Workers that outlive their main process go with the group.
    ::kill(-group, SIGKILL);
}

QString Registrar::log() const {
    QFile file(dir_.filePath(QStringLiteral("kamailio.log")));
    // Only the last 4000 bytes are kept, enough to show why a test failed; an unreadable file
    // gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000)) : QString();
}

namespace {

// A caller's scenario: the INVITE in its place, from that user part.
QByteArray callerScenario(const char* scenario, const QString& callerUser) {
    // %INVITE% goes in first, so the %CALLER% inside the INVITE is replaced by the second replace
    // as well.
    return QByteArray(scenario).replace("%INVITE%", CallerInvite).replace("%CALLER%", callerUser.toUtf8());
}

}  // namespace

QByteArray CallThenCancel(const QString& callerUser) {
    return callerScenario(CallThenCancelScenario, callerUser);
}

QByteArray CallThenCancelTwice(const QString& callerUser) {
    const QByteArray once = CallThenCancel(callerUser);
    // The copy turns CSeq 1 into 2 on each of the INVITE, CANCEL and ACK lines. Its relative
    // branches still reach its own INVITE: the CANCEL is four steps after the INVITE (100, 180 and
    // the pause lie between), and the ACK is seven.
    const QByteArray again = scenarioBody(once).replace("CSeq: 1 ", "CSeq: 2 ");
    QByteArray twice = once;
    // The copy goes in before the closing tag, so a single sipp call runs call, cancel, then the
    // same again.
    return twice.insert(twice.lastIndexOf("</scenario>"), again);
}

QByteArray CallAnsweredElsewhere(const QString& callerUser) {
    return callerScenario(CallAnsweredElsewhereScenario, callerUser);
}

QByteArray InviteOnly(const QString& callerUser) {
    return callerScenario(InviteOnlyScenario, callerUser);
}

// Only the contact port is filled in; the account comes from the template and the credentials from
// sipp's arguments.
QByteArray RegisterPhone(int contactPort) {
    return QByteArray(RegisterPhoneScenario).replace("%PHONEPORT%", QByteArray::number(contactPort));
}

QByteArray PhoneAnswers() {
    return PhoneAnswersScenario;
}

bool Sipp::start(const QByteArray& scenario, int registrarPort, const QStringList& arguments, int localPort) {
    // Each Sipp writes scenario.xml into its own temporary directory and runs there, so sipp's
    // error logs land beside it for finish().
    const QString file = dir_.filePath(QStringLiteral("scenario.xml"));
    if (!write(file, scenario))
        return false;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setWorkingDirectory(dir_.path());
    QStringList all{QStringLiteral("127.0.0.1:%1").arg(registrarPort),
                    QStringLiteral("-sf"),
                    file,
                    QStringLiteral("-i"),
                    QStringLiteral("127.0.0.1"),
                    QStringLiteral("-p"),
                    QString::number(localPort ? localPort : FreePort()),
                    QStringLiteral("-m"),
                    QStringLiteral("1"),
                    QStringLiteral("-nostdin"),
                    QStringLiteral("-timeout"),
                    QStringLiteral("20s"),
                    QStringLiteral("-trace_err")};
    // A later -m wins over the single call above.
    all << arguments;
    // Only the start is awaited here; finish() waits for the end.
    process_.start(QStringLiteral("sipp"), all);
    return process_.waitForStarted(5000);
}

int Sipp::finish(QString* output, int ms) {
    // sipp gets ms milliseconds; if it is still running after that, it is killed and -1 comes back
    // with what it printed.
    if (running() && !process_.waitForFinished(ms)) {
        process_.kill();
        process_.waitForFinished(5000);
        if (output)
            *output = QStringLiteral("sipp did not finish: ") + QString::fromUtf8(process_.readAll());
        return -1;
    }
    if (output) {
        *output = QString::fromUtf8(process_.readAll());
        // -trace_err writes files ending in errors.log; the last 3000 bytes of each are appended
        // to the output.
        for (const QString& name : QDir(dir_.path()).entryList({QStringLiteral("*errors.log")})) {
            QFile log(dir_.filePath(name));
            if (log.open(QIODevice::ReadOnly))
                *output += QString::fromUtf8(log.readAll().right(3000));
        }
    }
    // A crash or kill counts as -1, like a timeout; otherwise sipp's own exit code is returned.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int RunSipp(const QByteArray& scenario, int registrarPort, const QStringList& arguments, QString* output) {
    // A local Sipp, whose temporary directory and process go when this function returns, after
    // finish has waited.
    Sipp sipp;
    if (!sipp.start(scenario, registrarPort, arguments)) {
        if (output)
            *output = QStringLiteral("sipp did not start");
        return -1;
    }
    return sipp.finish(output);
}

}  // namespace sipservices
