/*
 * Tests the record format that carries a workbook's cells out of a separate reader program, and
 * the job that runs that program and decodes what it sends. The Append helpers build records and
 * Decode reads them back, both whole and damaged in several ways. The job tests start an
 * XlsReadJob through runToEnd, which watches its finished signal while the event loop runs. Where
 * a test needs a reader that hangs, crashes or sends odd output, a shell script written into a
 * temporary directory takes the program's place. OpenWorkbook is also checked to hand its job to a
 * wait callback that can cancel it.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <iterator>

#include "customers/batchimport/workbookreader.h"
#include "customers/batchimport/xlsreadjob.h"
#include "customers/batchimport/xlsrecords.h"
#include "sheetfixture.h"

namespace {

using xlsrecords::Cell;
using xlsrecords::Ending;

// Five cells chosen for their edges: multi-byte text, text holding newlines, a tab and a CR LF, an
// empty text, a number beyond the 32-bit integer range, and a negative fraction at row 65535,
// column 255. A done record closes them.
std::string sheetRecords() {
    std::string out;
    xlsrecords::AppendText(out, 0, 0, "客户编号");
    xlsrecords::AppendText(out, 1, 1, "王五\n第二行\t制表\r\n");
    xlsrecords::AppendText(out, 1, 2, "");
    xlsrecords::AppendNumber(out, 1, 5, 13800138000.0);
    xlsrecords::AppendNumber(out, 65535, 255, -0.25);
    xlsrecords::AppendDone(out);
    return out;
}

// A stand-in reader program: a shell script with the given body.
QString readerScript(const QTemporaryDir& dir, const QByteArray& body) {
    const QString path = dir.filePath("reader.sh");
    QFile file(path);
    // A failed open or write is fatal, so no test runs against a script that was never written.
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
        qFatal("cannot write %s", qPrintable(path));
    // The owner must be able to execute the file, since the job starts this path as its reader
    // program.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Runs the job in an event loop until it ends; counts how often it said so.
int runToEnd(XlsReadJob& job, const std::function<void()>& whileRunning = {}) {
    // The spy is made before start(), so a finished signal sent during start() itself is still
    // caught.
    QSignalSpy ended(&job, &XlsReadJob::finished);
    job.start();
    // The callback runs only while the job is still running, so a cancel never lands on a job that
    // has already ended.
    if (whileRunning && job.state() == XlsReadJob::State::Running)
        whileRunning();
    // Waits up to two minutes, and only if no end was seen yet; a timeout returns 0, which fails
    // every count comparison.
    if (ended.isEmpty() && !ended.wait(120000))
        return 0;
    // Lets any queued second finished signal arrive, so the returned count exposes a job that
    // reported its end more than once.
    QCoreApplication::processEvents();
    return int(ended.size());
}

}  // namespace

class TestXlsReadJob : public QObject {
    Q_OBJECT
private slots:
    // Texts pass as they are, whatever they hold: the records carry their length.
    void recordsCarryEveryCellAsItIs() {
        const std::string bytes = sheetRecords();
        const xlsrecords::Decoded decoded = xlsrecords::Decode(bytes.data(), bytes.size());
        QVERIFY(decoded.wellFormed);
        QCOMPARE(int(decoded.ending), int(Ending::Done));
        // One cell per Append call; the done record adds none.
        QCOMPARE(int(decoded.cells.size()), 5);
        QCOMPARE(decoded.cells[1].text, std::string("王五\n第二行\t制表\r\n"));
        QCOMPARE(decoded.cells[2].text, std::string());
        QVERIFY(!decoded.cells[2].isNumber);
        QVERIFY(decoded.cells[3].isNumber);
        QCOMPARE(decoded.cells[3].number, 13800138000.0);
        // The largest row and column written come back exactly as written.
        QCOMPARE(decoded.cells[4].row, 65535u);
        QCOMPARE(int(decoded.cells[4].column), 255);
        QCOMPARE(decoded.cells[4].number, -0.25);
    }

    void damagedRecordsAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        const std::string good = sheetRecords();
        const QByteArray whole(good.data(), int(good.size()));
        std::string infinite;
        // HUGE_VAL is positive infinity, which Decode must refuse even though the record is
        // otherwise well shaped.
        xlsrecords::AppendNumber(infinite, 0, 0, HUGE_VAL);
        xlsrecords::AppendDone(infinite);
        std::string overlong;
        xlsrecords::AppendText(overlong, 0, 0, "abc");
        overlong[7] = char(0x7f);  // the length's low byte: far past the end
        QTest::newRow("nothing") << QByteArray();
        // Drops the last byte, which belongs to the done record appended last.
        QTest::newRow("without its end") << whole.chopped(1);
        QTest::newRow("cut inside a text") << whole.left(20);
        // Even a single byte after the done record must spoil the whole input.
        QTest::newRow("more after the end") << whole + "d";
        QTest::newRow("unknown record") << QByteArray("x");
        QTest::newRow("infinite number") << QByteArray(infinite.data(), int(infinite.size()));
        QTest::newRow("text longer than the rest") << QByteArray(overlong.data(), int(overlong.size()));
    }
    void damagedRecordsAreRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!xlsrecords::Decode(bytes.constData(), std::size_t(bytes.size())).wellFormed);
    }

    void readerFailuresComeWithTheirCode() {
        std::string bytes;
        // A failure record carries a signed code; -17 checks that negative codes survive the round
        // trip.
        xlsrecords::AppendFailed(bytes, -17);
        const xlsrecords::Decoded decoded = xlsrecords::Decode(bytes.data(), bytes.size());
        QVERIFY(decoded.wellFormed);
        QCOMPARE(int(decoded.ending), int(Ending::Failed));
        QCOMPARE(decoded.failureCode, -17);
    }

    // The reader program reads the workbook in its own process while the event loop runs, and says once
    // that it is done.
    void theReaderProgramReadsTheFirstSheet() {
        XlsReadJob job(XlsReadJob::DefaultReaderProgram(), XlsFixture());
        QCOMPARE(runToEnd(job), 1);
        QCOMPARE(int(job.state()), int(XlsReadJob::State::Read));
        const auto& cells = job.cells();
        // Looks a cell up by position; a missing cell yields a default Cell, so a wrong reading
        // fails the comparison instead of indexing past the list.
        const auto at = [&](unsigned row, unsigned column) {
            for (const Cell& cell : cells)
                if (cell.row == row && cell.column == column)
                    return cell;
            return Cell{};
        };
        QCOMPARE(QString::fromStdString(at(0, 0).text), QString("客户编号"));
        QVERIFY(at(0, 15).isNumber);
        QCOMPARE(at(0, 15).number, 6.0);
        QCOMPARE(QString::fromStdString(at(1, 1).text), QString("O'Brien水站"));
        QCOMPARE(QString::fromStdString(at(7, 0).text), QString("X09"));
    }

    // Cancelling stops a reader that would never end: nothing of it is kept, and the job ends once.
    void cancellingStopsTheReader() {
        QTemporaryDir dir;
        // The script sends one byte and then sleeps ten minutes, so only the cancel can end the
        // job before runToEnd's two-minute wait runs out.
        XlsReadJob job(readerScript(dir, "printf d; exec sleep 600"), XlsFixture());
        QCOMPARE(runToEnd(job, [&] { job.cancel(); }), 1);
        QCOMPARE(int(job.state()), int(XlsReadJob::State::Cancelled));
        // The byte already received is dropped along with the cancel.
        QVERIFY(job.cells().empty());
    }

    void aWorkbookReadIsCancelledThroughItsWait() {
        QTemporaryDir dir;
        // This variable is how the test makes OpenWorkbook run a reader that never ends; it is
        // cleared right after, so later tests get the default program.
        qputenv("KORVANE_XLSREAD", readerScript(dir, "exec sleep 600").toLocal8Bit());
        QString reason;
        bool waited = false;
        // The callback receives the job while OpenWorkbook waits on it; a cancel there must end
        // the open with no book and the cancel reason.
        const auto book = OpenWorkbook(XlsFixture(), &reason, [&](XlsReadJob& job) {
            waited = true;
            job.cancel();
        });
        qunsetenv("KORVANE_XLSREAD");
        QVERIFY(waited);
        QVERIFY(!book);
        QCOMPARE(reason, QString("已取消"));
    }

    void aReaderThatFailsIsReportedWithAReason_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("reason");
        const QString damaged = "Excel 97-2003工作簿已损坏,无法读取";
        // kill -SEGV $$ makes the shell kill itself with a signal, which the job sees as a crash.
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << damaged;
        // "printf d; exit 1" sends a byte and then exits with 1, while "printf t" sends a byte and
        // ends without any closing record.
        QTest::newRow("ends with an error") << QByteArray("printf d; exit 1") << damaged;
        QTest::newRow("sends no end") << QByteArray("printf t") << damaged;
        QTest::newRow("finds no sheet") << QByteArray("printf s") << QString("工作簿中没有工作表");
        QTest::newRow("missing") << QByteArray() << QString("缺少读取程序");
    }
    void aReaderThatFailsIsReportedWithAReason() {
        QFETCH(QByteArray, script);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // An empty script writes no file, so the job is handed a path that does not exist.
        const QString program =
            script.isEmpty() ? dir.filePath("korvane-xlsread") : readerScript(dir, script);
        XlsReadJob job(program, XlsFixture());
        QCOMPARE(runToEnd(job), 1);
        QCOMPARE(int(job.state()), int(XlsReadJob::State::Failed));
        // startsWith lets the job append details after the expected reason; the full reason is
        // printed if the check fails.
        QVERIFY2(job.reason().startsWith(reason), qPrintable(job.reason()));
    }
};

// Runs under a QCoreApplication, since no widgets are involved.
QTEST_GUILESS_MAIN(TestXlsReadJob)
#include "tst_xlsreadjob.moc"
