/*
 * Runs one SIP line on a thread of its own with the re library. The thread resolves the registrar,
 * opens a listening transport and registers. It answers each INVITE with 180 Ringing and never
 * takes the call. The constructor starts the thread and waits until the loop's control queue
 * exists. The destructor pushes onto that queue, which unregisters, gives transactions up to two
 * seconds to close and ends re_main, and then joins. Loop state is touched only on the loop thread
 * through library callbacks, and results leave through SipStackEvents. Failures retry after pauses
 * that double from one second up to two minutes.
 */
#include "callerid/sip/sipstack.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "callerid/sip/invitecaller.h"
#include "callerid/sip/relib.h"
#include "callerid/sip/tlstrust.h"

namespace {

// An INVITE whose Call-ID was seen within the last 64 seconds counts as the same call.
constexpr uint64_t SameCallMs =
    64 * 1000;  // a transaction's lifetime: a call seen again within it is the same
// Bounds memory: once this many calls are remembered, the whole map is cleared rather than
// trimmed.
constexpr size_t MaxCallsRemembered = 20000;
// The longest a stop waits for open transactions before it ends the loop anyway.
constexpr uint64_t ClosingMs = 2000;
// Pauses between attempts grow from a second to two minutes: a registrar back from a restart or a network
// back from a drop is found again within two minutes, and one that refuses is not hammered.
constexpr uint64_t FirstRetryMs = 1000;
constexpr uint64_t LastRetryMs = 120 * 1000;
// TLS trust always starts from this bundle; an own CA file only adds to it.
const char* const SystemCaFile = "/etc/ssl/certs/ca-certificates.crt";

// The registrar's address and the local address that reaches it, found the way the system routes.
bool resolve(const QString& host, int port, sa* remote, sa* local, QString* why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // A datagram socket sends nothing on connect, which only picks a route. getsockname then shows
    // the local address the system would use to reach the registrar.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (const int rc = getaddrinfo(name.constData(), service.constData(), &hints, &found); rc != 0) {
        *why = QStringLiteral("无法解析服务器地址%1：%2").arg(host, QString::fromLocal8Bit(gai_strerror(rc)));
        return false;
    }
    bool ok = false;
    // Addresses are tried in getaddrinfo's order, and the first that connects fixes both the
    // remote and the local address.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd = socket(a->ai_family, SOCK_DGRAM, 0);
        if (fd < 0)
            continue;
        sockaddr_storage mine{};
        socklen_t length = sizeof mine;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &length) == 0) {
            sa_set_sa(remote, a->ai_addr);
            sa_set_sa(local, reinterpret_cast<sockaddr*>(&mine));
            // Port 0 leaves the choice of a free local port to the transport.
            sa_set_port(local, 0);
            ok = true;
        }
        close(fd);
    }
    freeaddrinfo(found);
    if (!ok)
        *why = QStringLiteral("无法连接服务器%1").arg(host);
    return ok;
}

sip_transp transportOf(SipTransport transport) {
    switch (transport) {
        case SipTransport::Tcp:
            return SIP_TRANSP_TCP;
        case SipTransport::Tls:
            return SIP_TRANSP_TLS;
        default:
            return SIP_TRANSP_UDP;
    }
}

const char* transportParam(SipTransport transport) {
    switch (transport) {
        case SipTransport::Tcp:
            return ";transport=tcp";
        case SipTransport::Tls:
            return ";transport=tls";
        default:
            return "";
    }
}

}  // namespace

// Everything the line's thread owns; nothing here is used from the owning thread once run has set
// ready.
struct SipStack::Loop {
    // One ringing session. The close handler receives it as its argument, so it carries its loop
    // and its Call-ID.
    struct Branch {
        Loop* loop = nullptr;
        sipsess* session = nullptr;
        QString callId;
    };
    // The tokens left for one source address, and the jiffies at the last refill.
    struct Bucket {
        double tokens = 0;
        uint64_t at = 0;
    };
    struct Sighting {
        uint64_t at = 0;
        bool dropped = false;  // left unanswered: its retransmissions are too
    };
    enum class Sight { New, Taken, Dropped };

    SipSettings settings;
    NumberHabits habits;
    SipStackEvents events;
    std::thread thread;
    // The owning thread pushes onto this queue to stop the line. It stays null when the loop could
    // not start.
    mqueue* control = nullptr;

    sip* stack = nullptr;
    tls* secure = nullptr;
    sipsess_sock* listener = nullptr;
    sipreg* registration = nullptr;
    sa registrarAddress{};
    tmr retry{};
    tmr closing{};
    tmr sweep{};
    // The next pause before a retry. It doubles after each failure up to LastRetryMs and is reset
    // by a successful registration.
    uint64_t retryMs = FirstRetryMs;
    bool stopping = false;
    std::vector<Branch*> branches;
    // Branches whose sessions have closed wait here until the sweep timer frees them outside their
    // own handlers.
    std::vector<Branch*> ended;
    std::unordered_map<std::string, Sighting> seenCalls;
    std::unordered_map<std::string, Bucket> buckets;

    void run(std::promise<void>& ready) {
        // The library's process-wide state once; each line's loop is a thread of its own.
        static std::once_flag initialised;
        // libre_init runs once per process, while the per-thread setup runs for every line's
        // thread.
        std::call_once(initialised, [] { libre_init(); });
        re_thread_init();
        tmr_init(&retry);
        tmr_init(&closing);
        tmr_init(&sweep);
        // When the queue cannot be made, the failure is reported and ready is still set, so the
        // constructor does not wait forever. control stays null, and the destructor then pushes
        // nothing.
        if (mqueue_alloc(&control, &Loop::onControl, this) != 0) {
            events.registration(false, false, QStringLiteral("SIP线路无法启动"));
            re_thread_close();
            ready.set_value();
            return;
        }
        // ready is set before start, so the constructor returns without waiting for name
        // resolution or registration.
        ready.set_value();
        start();
        // re_main runs until re_cancel is called on the stop path. teardown then frees whatever
        // remains, on this thread.
        re_main(nullptr);
        teardown();
        control = static_cast<mqueue*>(mem_deref(control));
        re_thread_close();
    }

    void start() {
        sa local{};
        QString why;
        // A failure at any step is reported, and the whole start is tried again after the pause.
        if (!resolve(settings.registrar.trimmed(), settings.port, &registrarAddress, &local, &why)) {
            retryLater(why);
            return;
        }
        if (!listen(local, &why) || !registerAt(&why)) {
            // The half-built stack is freed first, so the retry starts from nothing.
            teardown();
            retryLater(why);
        }
    }

    // Reports why the line is not registered and starts again after a pause that grows with each failure.
    void retryLater(const QString& why) {
        events.registration(false, false, why);
        tmr_start(&retry, retryMs, &Loop::onRetry, this);
        // The pauses run 1, 2, 4, 8, 16, 32 and 64 seconds, then 120 seconds for every later
        // failure.
        retryMs = std::min(retryMs * 2, LastRetryMs);
    }

    bool listen(const sa& local, QString* why) {
        int err = sip_alloc(&stack, nullptr, 32, 32, 32, "Korvane", &Loop::onClosedStack, this);
        if (!err && settings.transport == SipTransport::Tls) {
            err = tls_alloc(&secure, TLS_METHOD_SSLV23, nullptr, nullptr);
            if (!err)
                err = tls_add_ca(secure, SystemCaFile);
            const QByteArray own = QFile::encodeName(settings.caFile.trimmed());
            if (!err && !own.isEmpty())
                err = tls_add_ca(secure, own.constData());
            if (!err)
                err = RequireVerifiedServer(secure, settings.registrar);
        }
        // The TLS context is read for TLS only.
        if (!err)
            err = sip_transp_add(stack, transportOf(settings.transport), &local, secure);
        if (!err)
            err = sipsess_listen(&listener, stack, 32, &Loop::onInvite, this);
        sa bound{};
        // The bound address carries the port the transport chose. It is what gets reported as the
        // listening address.
        if (!err)
            err = sip_transp_laddr(stack, &bound, transportOf(settings.transport), nullptr);
        if (err) {
            *why = QStringLiteral("SIP线路无法启动：%1").arg(QString::fromLocal8Bit(strerror(err)));
            return false;
        }
        char address[64] = {};
        re_snprintf(address, sizeof address, "%J", &bound);
        events.listening(QString::fromLatin1(address));
        return true;
    }

    bool registerAt(QString* why) {
        const QByteArray user = settings.user().toUtf8();
        const QByteArray domain = settings.domain().toUtf8();
        // The registrar by its address, as the outbound proxy: the library then needs no name service.
        char* route = nullptr;
        if (const int err =
                re_sdprintf(&route, "sip:%J;lr%s", &registrarAddress, transportParam(settings.transport))) {
            *why = QStringLiteral("无法注册：%1").arg(QString::fromLocal8Bit(strerror(err)));
            return false;
        }
        const std::unique_ptr<char, MemRelease> routeText(route);
        // The registration is sent to sip:domain for the address sip:user@domain, with the expiry
        // from the settings. Example: the account 1001 with the registrar pbx gives sip:pbx and
        // sip:1001@pbx.
        const QByteArray registrar = "sip:" + domain;
        const QByteArray aor = "sip:" + user + "@" + domain;
        const char* routes[] = {route};
        const int err =
            sipreg_register(&registration, stack, registrar.constData(), aor.constData(), nullptr,
                            aor.constData(), uint32_t(settings.registerSeconds), user.constData(), routes, 1,
                            0, &Loop::onAuth, this, false, &Loop::onRegistered, this, nullptr, nullptr);
        if (err)
            *why = QStringLiteral("无法注册：%1").arg(QString::fromLocal8Bit(strerror(err)));
        return err == 0;
    }

    void teardown() {
        tmr_cancel(&retry);
        tmr_cancel(&closing);
        tmr_cancel(&sweep);
        // Branches still ringing are moved to ended, so freeEnded releases their sessions along
        // with the rest.
        ended.insert(ended.end(), branches.begin(), branches.end());
        branches.clear();
        freeEnded();
        registration = static_cast<sipreg*>(mem_deref(registration));
        listener = static_cast<sipsess_sock*>(mem_deref(listener));
        if (stack)
            sip_close(stack, true);
        stack = static_cast<sip*>(mem_deref(stack));
        secure = static_cast<tls*>(mem_deref(secure));
    }

    void freeEnded() {
        for (Branch* branch : ended) {
            mem_deref(branch->session);
            delete branch;
        }
        ended.clear();
    }

    // A token bucket per address: a caller's PBX rings a few lines at once, a flood rings hundreds.
    bool admit(const sa& source) {
        char host[64] = {};
        sa_ntop(&source, host, sizeof host);
        const uint64_t now = tmr_jiffies();
        // Beyond 1024 addresses the table is cleared, and every source starts with a full bucket
        // again.
        if (buckets.size() > 1024)
            buckets.clear();
        Bucket& bucket = buckets[host];
        // A burst of twice the per-second rate passes, and tokens refill at that rate. If the rate
        // were 5, ten INVITEs at once would pass and the eleventh would wait about 200 ms for a
        // token.
        const double capacity = 2.0 * CallsPerSecondFromOneAddress;
        // An address not seen before, with at still 0, starts with a full bucket.
        if (bucket.at == 0)
            bucket.tokens = capacity;
        else
            bucket.tokens = std::min(
                capacity, bucket.tokens + double(now - bucket.at) * CallsPerSecondFromOneAddress / 1000.0);
        bucket.at = now;
        if (bucket.tokens < 1)
            return false;
        bucket.tokens -= 1;
        return true;
    }

    // A call is one call however often its INVITE comes: forked, repeated with a new branch, or
    // retransmitted after it was left unanswered.
    Sight sight(const QString& callId) {
        const uint64_t now = tmr_jiffies();
        // Each lookup first drops entries older than SameCallMs, so only calls from the last 64
        // seconds can match.
        for (auto it = seenCalls.begin(); it != seenCalls.end();)
            it = now - it->second.at > SameCallMs ? seenCalls.erase(it) : std::next(it);
        const auto found = seenCalls.find(callId.toStdString());
        if (found == seenCalls.end())
            return Sight::New;
        return found->second.dropped ? Sight::Dropped : Sight::Taken;
    }

    void remember(const QString& callId, bool dropped) {
        // At the cap everything is forgotten at once. A call still ringing may then be reported
        // again when its INVITE repeats.
        if (seenCalls.size() >= MaxCallsRemembered)
            seenCalls.clear();
        seenCalls[callId.toStdString()] = Sighting{tmr_jiffies(), dropped};
    }

    static void onControl(int, void*, void* arg) {
        auto* loop = static_cast<Loop*>(arg);
        // stopping marks that a closed stack should now end the loop.
        loop->stopping = true;
        // Unregister and let open transactions end, within a bound; no new attempt starts meanwhile.
        tmr_cancel(&loop->retry);
        loop->registration = static_cast<sipreg*>(mem_deref(loop->registration));
        // The closing timer ends the loop after ClosingMs even if transactions linger. With no
        // stack there is nothing to wait for, so the loop ends at once.
        tmr_start(
            &loop->closing, ClosingMs, [](void*) { re_cancel(); }, nullptr);
        if (loop->stack)
            sip_close(loop->stack, false);
        else
            re_cancel();
    }

    // Every transaction has ended after a stop.
    static void onClosedStack(void* arg) {
        // Only after a stop does a closed stack end the loop.
        if (static_cast<Loop*>(arg)->stopping)
            re_cancel();
    }

    static void onRetry(void* arg) { static_cast<Loop*>(arg)->start(); }

    // Called for a digest challenge. If copying the name fails, the password is not copied and the
    // error is returned.
    static int onAuth(char** username, char** password, const char*, void* arg) {
        const auto* loop = static_cast<const Loop*>(arg);
        const QByteArray name = loop->settings.digestName().toUtf8();
        const QByteArray secret = loop->settings.password.toUtf8();
        const int err = str_dup(username, name.constData());
        return err ? err : str_dup(password, secret.constData());
    }

    static void onRegistered(int err, const sip_msg* msg, void* arg) {
        auto* loop = static_cast<Loop*>(arg);
        // A 2xx resets the backoff, so the next failure pauses for one second again.
        if (!err && msg && msg->scode >= 200 && msg->scode < 300) {
            tmr_cancel(&loop->retry);
            loop->retryMs = FirstRetryMs;
            loop->events.registration(true, true, {});
            return;
        }
        // A provisional response, below 200, is no result; the final response follows.
        if (!err && msg && msg->scode < 300)
            return;
        // The library would retry after half a minute at the soonest and up to half an hour later; the line
        // keeps its own, shorter pauses. The registration is renewed from its own timer, after this returns.
        if (err == EPROTO && loop->settings.transport == SipTransport::Tls)
            loop->events.registration(false, false,
                                      QStringLiteral("与注册服务器的TLS连接失败，可能是其证书不被信任"));
        else if (err || !msg)
            loop->events.registration(
                false, false,
                QStringLiteral("注册服务器没有应答：%1").arg(QString::fromLocal8Bit(strerror(err))));
        else
            loop->events.registration(false, true,
                                      QStringLiteral("%1 %2").arg(msg->scode).arg(PlText(msg->reason)));
        // The retry rebuilds only the registration through onReregister, since the stack and
        // listener are still in place.
        tmr_start(&loop->retry, loop->retryMs, &Loop::onReregister, loop);
        loop->retryMs = std::min(loop->retryMs * 2, LastRetryMs);
    }

    static void onReregister(void* arg) {
        auto* loop = static_cast<Loop*>(arg);
        // The old registration is freed before a new one takes its place.
        loop->registration = static_cast<sipreg*>(mem_deref(loop->registration));
        QString why;
        if (!loop->registerAt(&why))
            loop->retryLater(why);
    }

    static void onInvite(const sip_msg* msg, void* arg) {
        auto* loop = static_cast<Loop*>(arg);
        const QString callId = PlText(msg->callid);
        const Sight seen = loop->sight(callId);
        // A call dropped for load stays dropped: for 64 seconds its repeats are not answered
        // either.
        if (seen == Sight::Dropped)
            return;
        // Only a new call is limited. Repeats of a call already ringing are answered without
        // spending tokens or counting against MaxRingingBranches.
        if (seen == Sight::New &&
            (loop->branches.size() >= size_t(MaxRingingBranches) || !loop->admit(msg->src))) {
            loop->remember(callId, true);
            return;
        }
        auto* branch = new Branch{loop, nullptr, callId};
        const QByteArray user = loop->settings.user().toUtf8();
        // Each INVITE gets its own session, answered 180 Ringing and left there. onClosed receives
        // the branch when the session ends.
        const int err =
            sipsess_accept(&branch->session, loop->listener, msg, 180, "Ringing", user.constData(),
                           "application/sdp", nullptr, nullptr, nullptr, false, &Loop::onOffer,
                           &Loop::onAnswer, nullptr, nullptr, nullptr, &Loop::onClosed, branch, nullptr);
        if (err) {
            // A failed accept leaves the call unremembered, so a repeat of the same INVITE tries
            // again.
            delete branch;
            return;
        }
        loop->branches.push_back(branch);
        // A further branch of a call already reported rings too but is not reported again.
        if (seen == Sight::Taken)
            return;
        loop->remember(callId, false);
        const CallerNumber caller = CallerOfInvite(*msg, loop->habits);
        // Withheld and unusable numbers are reported as an empty number.
        loop->events.call(caller.kind == CallerNumber::Kind::Number ? caller.digits : QString(), callId);
    }

    // The line never answers, so it never makes or takes an offer.
    static int onOffer(mbuf**, const sip_msg*, void*) { return EPROTO; }
    static int onAnswer(const sip_msg*, void*) { return 0; }

    static void onClosed(int, const sip_msg*, void* arg) {
        auto* branch = static_cast<Branch*>(arg);
        Loop* loop = branch->loop;
        // Ends are reported per branch, so a forked call can report several ends with one Call-ID.
        loop->events.ended(branch->callId);
        // The session is freed after its own handler has returned.
        loop->branches.erase(std::remove(loop->branches.begin(), loop->branches.end(), branch),
                             loop->branches.end());
        loop->ended.push_back(branch);
        // A zero-delay timer frees the branch on a later turn of the loop, after this handler has
        // returned. When several branches restart it, one sweep still frees them all.
        tmr_start(
            &loop->sweep, 0, [](void* a) { static_cast<Loop*>(a)->freeEnded(); }, loop);
    }
};

// The settings are copied and the habits parsed before the thread starts, so the loop never reads
// the caller's objects.
SipStack::SipStack(const SipSettings& settings, SipStackEvents events) : loop_(std::make_unique<Loop>()) {
    loop_->settings = settings;
    loop_->habits = settings.habits();
    loop_->events = std::move(events);
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    // ready lives on this stack frame; the wait below keeps it alive until run has set it.
    loop_->thread = std::thread([this, &ready] { loop_->run(ready); });
    started.wait();
}

SipStack::~SipStack() {
    // Without a control queue the loop never reached re_main, and its thread is already ending.
    if (loop_->control)
        mqueue_push(loop_->control, 0, nullptr);
    // The join waits for the loop's teardown, so every library object is freed before Loop is
    // destroyed.
    loop_->thread.join();
}
