// The network link to the server is pulled during a save: the window says so within 15 seconds and
// keeps what was typed; with the link back, the next save stores it once. The server runs in a network
// namespace of the test's own, which needs root.
#include <unistd.h>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <cstdio>

#include "custfixture.h"
#include "customers/tcustdetailform.h"
#include "data/statementfault.h"
#include "formcontrols.h"
#include "scriptedmessages.h"
#include "testdatabase.h"
#include "typing.h"

namespace {

// Runs `ip link set` inside the namespace named by `KORVANE_PG_NETNS`, on the link named by
// `KORVANE_PG_NETNS_LINK`. `main` puts both variables into the environment from the cluster
// script's output.
void setLink(bool up) {
    QProcess ip;
    ip.start(QStringLiteral("ip"),
             {"netns", "exec", qEnvironmentVariable("KORVANE_PG_NETNS"), "ip", "link", "set",
              qEnvironmentVariable("KORVANE_PG_NETNS_LINK"), up ? "up" : "down"});
    // `waitForFinished` returns false on a timeout or a failed start. Either that or a non-zero
    // exit stops the whole run through `qFatal`, with ip's error output, instead of going on with
    // the link in an unknown state.
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0)
        qFatal("ip link set: %s", ip.readAllStandardError().constData());
}

}  // namespace

class TestPulledLink : public QObject {
    Q_OBJECT
private slots:
    void aSaveOverAPulledLinkIsToldInTimeAndStoredOnceWhenTheLinkIsBack() {
        TestDatabase db;
        AddCustomers(db);
        ScriptedMessagesGuard msgs;
        TCustDetailForm form;
        form.OpenNew();
        form.show();
        TypeText(form.EdtCustID, QStringLiteral("N9"));
        QTest::keyClick(form.EdtCustID, Qt::Key_Return);
        TypeText(form.EdtTel, QStringLiteral("13700000000"));
        TypeText(form.EdtName, QStringLiteral("拔线"));

        // The link goes at the save's second statement, with its transaction open on the server.
        StatementFault::setStrike([] { setLink(false); });
        StatementFault::arm(2);
        // The timer starts just before the click, so `told` covers the whole save up to the moment
        // `click` returns after the message.
        QElapsedTimer waited;
        waited.start();
        click(form, "BBtnSave");
        const qint64 told = waited.elapsed();
        // The strike is cleared at once, so nothing pulls the link again during the second save.
        StatementFault::setStrike({});
        // `struck` shows that the armed statement was reached and that the link really went down
        // during this save.
        QVERIFY(StatementFault::struck());
        setLink(true);

        // Each broken expectation adds 1, converted from bool, so the summary line counts all of
        // them before the first `QVERIFY` can stop the test.
        const QStringList texts = msgs->texts();
        int inconsistencies = 0;
        // A save reported as stored over the pulled link counts as one inconsistency.
        inconsistencies += form.Saved();
        inconsistencies += told >= 15000;
        // Exactly one message must have been shown, and it must contain 连接中断.
        inconsistencies += texts.size() != 1 || !texts.value(0).contains(QStringLiteral("连接中断"));
        // Both typed values must still be in their edit fields.
        inconsistencies +=
            form.EdtCustID->text() != QLatin1String("N9") || form.EdtName->text() != QStringLiteral("拔线");
        // `texts` was already copied, so clearing `shown` leaves only the second save's messages.
        msgs->shown.clear();
        click(form, "BBtnSave");
        inconsistencies += !form.Saved();
        // One row proves that the first save left nothing on the server and that the retried save
        // stored the customer once.
        const int stored =
            db.scalar(QStringLiteral("Select Count(*) from CustInfo where CustID = 'N9'")).toInt();
        inconsistencies += stored != 1;
        qInfo(
            "drill pulled-link: tried 1 save over a pulled link, told after %lld ms, then %d stored; "
            "inconsistencies: %d",
            told, stored, inconsistencies);
        QVERIFY2(!texts.isEmpty() && texts.first().contains(QStringLiteral("连接中断")),
                 qPrintable(texts.join('/')));
        QVERIFY(told < 15000);
        QCOMPARE(inconsistencies, 0);
    }
};

// Exit status 77 is the conventional status for a skipped test in automake- and CTest-style
// runners.
int main(int argc, char* argv[]) {
    if (geteuid() != 0) {
        std::fprintf(stderr, "SKIPPED: pulling a link needs a network namespace, which needs root\n");
        return 77;
    }
    QProcess cluster;
    // Starts a server inside a namespace of its own, waiting up to 120 s for the start.
    cluster.start(QStringLiteral(PGCLUSTER), {"start", "--netns"});
    if (!cluster.waitForFinished(120000) || cluster.exitCode() != 0) {
        std::fprintf(stderr, "cannot start a server in a network namespace: %s\n",
                     cluster.readAllStandardError().constData());
        return 1;
    }
    QString dir;
    // Each stdout line of the form `export NAME='value'` becomes an environment variable. The
    // cluster folder is remembered so the cluster can be stopped afterwards.
    for (const QString& line : QString::fromUtf8(cluster.readAllStandardOutput()).split('\n')) {
        const QRegularExpression exported(QStringLiteral(R"(^export (\w+)='(.*)'$)"));
        const QRegularExpressionMatch match = exported.match(line);
        if (!match.hasMatch())
            continue;
        qputenv(match.captured(1).toUtf8(), match.captured(2).toUtf8());
        if (match.captured(1) == QLatin1String("KORVANE_PG_NETNS_DIR"))
            dir = match.captured(2);
    }
    // The test database is pointed at the namespaced server and the server engine.
    qputenv("KORVANE_PG_SERVER", qgetenv("KORVANE_PG_NETNS_SERVER"));
    qputenv("KORVANE_TEST_ENGINE", "server");
    int result = 0;
    {
        QApplication app(argc, argv);
        TestPulledLink test;
        result = QTest::qExec(&test, argc, argv);
    }
    // The stop result is ignored, and the test's own result is returned.
    QProcess::execute(QStringLiteral(PGCLUSTER), {"stop", dir});
    return result;
}

#include "tst_pulledlink.moc"
