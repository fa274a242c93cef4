// Latency from the simulator holding a caller number to the running program painting it in EdtCallCode,
// over an Ezdll box; beside it the library's own share (until its call-back, seen as the Memo1 echo).
// Usage: bench_callerid [CALLS]   (default 100). The program's share should stay within 20 ms at p99.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "appstate.h"
#include "benchcalls.h"
#include "benchdatabase.h"
#include "callerid/tcallform.h"
#include "callerid/telephonelibraries.h"
#include "data/dmwater.h"
#include "mainform/tabwindows.h"
#include "mainform/tmainform.h"

namespace {

// Calls back on every paint of the watched widget.
class PaintWatch : public QObject {
public:
    // Holds the callback only; the watch sees nothing until it is installed on a widget with
    // installEventFilter.
    explicit PaintWatch(std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            onPaint_();
        // Passing the event on after the callback lets the widget paint as usual, so the filter
        // only observes and never swallows a paint.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onPaint_;
};

// Runs the simulator once with one command, waits up to 10 s for it to exit, and returns its
// trimmed standard output, such as the box id that attach prints.
QString simulator(const QStringList& arguments) {
    QProcess control;
    control.start(QStringLiteral(HALVIC_SIM_PATH), arguments);
    control.waitForFinished(10000);
    return QString::fromUtf8(control.readAllStandardOutput()).trimmed();
}

}  // namespace

int main(int argc, char* argv[]) {
    bench::DrawOffscreenUnlessChosen();
    qputenv("KORVANE_INSTANCE", "bench_callerid");
    QApplication app(argc, argv);
    // With no argument there are 100 calls; zero, negative or non-numeric text gives 1, because
    // atoi yields 0 for non-numeric text and max lifts it to 1.
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;

    QTemporaryDir dir;
    bench::CreateBenchDatabase(dir.path());
    bench::WriteCallCounterIni(dir.path(), QStringLiteral("[TelDevice]\r\nCommCount=1\r\nCommPort=1;\r\n"));
    // The server and every later control command find one another through this socket path, so it
    // is set before the server starts and the children inherit it.
    qputenv("HALVIC_SIM", QFile::encodeName(dir.filePath(QStringLiteral("halvic.sock"))));
    QProcess server;
    server.start(QStringLiteral(HALVIC_SIM_PATH), {QStringLiteral("serve")});
    server.waitForStarted(10000);
    // The server creates the socket file once it is listening, so the loop polls every 20 ms for
    // up to 30 s to keep attach from running too early; after a timeout the run simply goes on.
    QDeadlineTimer socketUp(30000);
    while (!QFile::exists(dir.filePath(QStringLiteral("halvic.sock"))) && !socketUp.hasExpired())
        QThread::msleep(20);
    const QString boxId = simulator({QStringLiteral("attach"), QStringLiteral("ez")});

    QString failure;
    if (!BindTelephoneLibraries(QStringLiteral(KORVANE_LIB_DIR), &failure)) {
        std::printf("%s\n", qPrintable(failure));
        return 1;
    }
    // Ezdll boxes are found by the library's periodic rescan.
    if (!bench::PumpUntil([] { return TelLibs().Begin_Tel(1, 2) == 1; }, 30000)) {
        std::printf("the Ezdll box did not come up\n");
        return 1;
    }

    TDMWater dataModule;
    SetDataModule(&dataModule);
    TMainForm mainForm;
    if (!bench::ShowLoggedOn(mainForm)) {
        std::printf("logon did not finish\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 echoedAt = -1;
    // Memo1 changes when the library's call-back reaches the program, which marks where the
    // library's share ends and the program's share begins.
    QObject::connect(mainForm.Memo1, &QPlainTextEdit::textChanged, [&] { echoedAt = clock.nsecsElapsed(); });
    // Shown means painted: the first paint of EdtCallCode holding the number.
    QLineEdit* shown = Tabs().CallForm->EdtCallCode;
    QString awaited;
    qint64 paintedAt = -1;
    // Only the first paint that shows the awaited number counts, so repaints of the previous
    // number or later repaints leave paintedAt as it is.
    PaintWatch watch([&] {
        if (paintedAt < 0 && shown->text() == awaited)
            paintedAt = clock.nsecsElapsed();
    });
    shown->installEventFilter(&watch);
    const DataSet& callRows = Tabs().CallForm->GridDataSet;
    std::vector<double> total, library, program, stored;
    for (int i = 0; i < calls; ++i) {
        // Each call gets its own number, for example 13800000003 for call 3, so the paint check
        // cannot match the number left from the call before.
        const QString number = QString::number(13800000000LL + i);
        echoedAt = -1;
        paintedAt = -1;
        awaited = number;
        // The row count is taken before sending so that the later wait ends only on this call's
        // own CallInfo row.
        const int rowsBefore = callRows.recordCount();
        // The start time is taken before the simulator process is launched, so that process's
        // start-up counts toward both the total and the library's share.
        const qint64 ready = clock.nsecsElapsed();
        simulator({QStringLiteral("data"), boxId, number});
        if (!bench::PumpUntil([&] { return paintedAt >= 0; }, 30000)) {
            std::printf("call %d never reached the call tab\n", i);
            return 1;
        }
        const qint64 done = paintedAt;
        // The CallInfo row is written after the number is painted, in the same pass of the event loop.
        if (!bench::PumpUntil([&] { return callRows.recordCount() > rowsBefore; }, 30000)) {
            std::printf("call %d was never stored\n", i);
            return 1;
        }
        // Nanoseconds become milliseconds here: two readings 2,500,000 ns apart give 2.5 ms.
        total.push_back((done - ready) / 1e6);
        library.push_back((echoedAt - ready) / 1e6);
        program.push_back((done - echoedAt) / 1e6);
        // Read once the row count has risen, this spans from the call-back to the stored row,
        // including the paint in between.
        stored.push_back((clock.nsecsElapsed() - echoedAt) / 1e6);
        // A random pause of 0 to 149 ms between calls keeps them from arriving at a fixed rhythm.
        QThread::msleep(QRandomGenerator::global()->bounded(150));
    }
    std::printf("bench_callerid: %d calls over Ezdll\n", calls);
    std::printf("  number held -> EdtCallCode   p50 %7.1f ms  p99 %7.1f ms\n", bench::Percentile(total, 50),
                bench::Percentile(total, 99));
    std::printf("  number held -> call-back     p50 %7.1f ms  p99 %7.1f ms (the library's share)\n",
                bench::Percentile(library, 50), bench::Percentile(library, 99));
    std::printf(
        "  call-back -> EdtCallCode     p50 %7.2f ms  p99 %7.2f ms (the program's share; limit 20 ms)\n",
        bench::Percentile(program, 50), bench::Percentile(program, 99));
    std::printf("  call-back -> CallInfo row    p50 %7.2f ms  p99 %7.2f ms (with the commit's disk sync)\n",
                bench::Percentile(stored, 50), bench::Percentile(stored, 99));
    // The simulator server is stopped here, and the temporary directory holding the socket and the
    // database goes away when dir leaves scope.
    server.terminate();
    server.waitForFinished(10000);
    return 0;
}
