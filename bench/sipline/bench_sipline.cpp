// Latency from an INVITE reaching the SIP line to the call registered in CallInfo and shown in the call
// tab's grid, in the running program; beside it the line's own share (until it reports the caller).
// Usage: bench_sipline [CALLS]   (default 200). The program's share should stay within 20 ms at p99.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchcalls.h"
#include "benchdatabase.h"
#include "callerid/sip/sipline.h"
#include "callerid/sip/sipsettings.h"
#include "callerid/sip/sipstack.h"
#include "callerid/tcallform.h"
#include "callerid/teldevicemanager.h"
#include "data/dmwater.h"
#include "mainform/tabwindows.h"
#include "mainform/tmainform.h"

namespace {

// A caller's phone sending its INVITEs straight to the line over UDP on the loopback address.
class Caller {
public:
    Caller() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in mine{};
        mine.sin_family = AF_INET;
        mine.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof mine;
        bind(fd_, reinterpret_cast<sockaddr*>(&mine), sizeof mine);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&mine), &length);
        me_ = "127.0.0.1:" + QByteArray::number(ntohs(mine.sin_port));
    }
    ~Caller() { close(fd_); }
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    void invite(const QString& lineAddress, const QByteArray& number, int call) {
        to_ = addressOf(lineAddress);
        send(request("INVITE", number, call));
    }

    // The caller hangs up: CANCEL, then the ACK of the line's 487, so that its branch ends at once.
    void hangUp(const QByteArray& number, int call) {
        send(request("CANCEL", number, call));
        const QDeadlineTimer deadline(2000);
        while (!deadline.hasExpired()) {
            char buffer[4096];
            const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0) {
                QThread::usleep(200);
                continue;
            }
            const QByteArray answer(buffer, int(got));
            if (!answer.startsWith("SIP/2.0 487"))
                continue;
            const qsizetype to = answer.indexOf("\r\nTo:");
            const QByteArray toLine = answer.mid(to + 2, answer.indexOf("\r\n", to + 2) - to - 2);
            send(request("ACK", number, call).replace("To: <sip:shop@127.0.0.1>", toLine));
            return;
        }
    }

private:
    static sockaddr_in addressOf(const QString& lineAddress) {
        const qsizetype colon = lineAddress.lastIndexOf(QLatin1Char(':'));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(lineAddress.mid(colon + 1).toInt()));
        inet_pton(AF_INET, lineAddress.left(colon).toLatin1().constData(), &to.sin_addr);
        return to;
    }

    QByteArray request(const QByteArray& method, const QByteArray& number, int call) const {
        const QByteArray id = "bench-" + QByteArray::number(call);
        return method + " sip:shop@127.0.0.1 SIP/2.0\r\n" + "Via: SIP/2.0/UDP " + me_ + ";branch=z9hG4bK-" +
               id + "\r\n" + "From: <sip:" + number + "@127.0.0.1>;tag=t-" + id + "\r\n" +
               "To: <sip:shop@127.0.0.1>\r\n" + "Call-ID: " + id + "\r\n" + "CSeq: 1 " + method + "\r\n" +
               "Contact: <sip:caller@" + me_ + ">\r\n" + "Max-Forwards: 70\r\n" + "Content-Length: 0\r\n\r\n";
    }

    void send(const QByteArray& message) {
        sendto(fd_, message.constData(), size_t(message.size()), 0, reinterpret_cast<const sockaddr*>(&to_),
               sizeof to_);
    }

    int fd_;
    QByteArray me_;
    sockaddr_in to_{};
};

}  // namespace

int main(int argc, char* argv[]) {
    bench::DrawOffscreenUnlessChosen();
    qputenv("KORVANE_INSTANCE", "bench_sipline");
    QApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    bench::CreateBenchDatabase(dir.path());
    bench::WriteCallCounterIni(dir.path());
    // The registrar is never reached: the calls come straight to the line, as from a PBX that sends them
    // to a fixed address.
    SipSettings line;
    line.enabled = true;
    line.registrar = QStringLiteral("127.0.0.1");
    line.port = 9;
    line.account = QStringLiteral("shop");
    QString error;
    if (!line.save(&error)) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }

    TDMWater dataModule;
    SetDataModule(&dataModule);
    TMainForm mainForm;
    if (!bench::ShowLoggedOn(mainForm)) {
        std::printf("logon did not finish\n");
        return 1;
    }
    SipLine* sipLine = mainForm.TelDevices->sipLine();
    if (!bench::PumpUntil([&] { return !sipLine->localAddress().isEmpty(); }, 10000)) {
        std::printf("the SIP line did not start\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 reportedAt = -1;
    QObject::connect(sipLine, &SipLine::incomingCall, [&] { reportedAt = clock.nsecsElapsed(); });
    const DataSet& callRows = Tabs().CallForm->GridDataSet;
    Caller caller;
    std::vector<double> line_, stored;
    for (int i = 0; i < calls; ++i) {
        reportedAt = -1;
        const int rowsBefore = callRows.recordCount();
        const qint64 sent = clock.nsecsElapsed();
        const QByteArray number = QByteArray::number(13800000000LL + i);
        caller.invite(sipLine->localAddress(), number, i);
        if (!bench::PumpUntil([&] { return callRows.recordCount() > rowsBefore; }, 10000)) {
            std::printf("call %d was never stored\n", i);
            return 1;
        }
        stored.push_back((clock.nsecsElapsed() - sent) / 1e6);
        line_.push_back((reportedAt - sent) / 1e6);
        caller.hangUp(number, i);
        // Calls come at a shop's pace, within what the line takes from one address in a second.
        QThread::msleep(100 + QRandomGenerator::global()->bounded(100));
    }
    std::printf("bench_sipline: %d calls over the SIP line\n", calls);
    std::printf("  INVITE -> caller reported    p50 %7.2f ms  p99 %7.2f ms (the SIP library and line)\n",
                bench::Percentile(line_, 50), bench::Percentile(line_, 99));
    std::printf(
        "  INVITE -> CallInfo row       p50 %7.2f ms  p99 %7.2f ms (the program's share; limit 20 ms)\n",
        bench::Percentile(stored, 50), bench::Percentile(stored, 99));
    return 0;
}
