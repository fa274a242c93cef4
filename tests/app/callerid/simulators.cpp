/*
 * Runs the two box simulators for a test: halvic-sim through a SimProcess, and ostrel-sim as a
 * "serve" child whose socket sits in the temporary folder. Both socket paths are put in HALVIC_SIM
 * and OSTREL_SIM. halvic() talks to the SimProcess. ostrel() starts a separate short-lived run of
 * the same program.
 */
#include "simulators.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

Simulators::Simulators() : halvic_(std::make_unique<halvic::test::SimProcess>(HALVIC_SIM_PATH)) {
    qputenv("HALVIC_SIM", QByteArray::fromStdString(halvic_->socketPath()));
    // folder_ is declared before ostrelServer_, so it already exists here and outlives the server.
    const QString ostrelSocket = folder_.filePath(QStringLiteral("ostrel.sock"));
    qputenv("OSTREL_SIM", QFile::encodeName(ostrelSocket));
    ostrelServer_.start(QStringLiteral(OSTREL_SIM_PATH), {QStringLiteral("serve")});
    ostrelServer_.waitForStarted(30000);
    const QDeadlineTimer deadline(30000);
    // A started process may not be listening yet. The wait polls for the socket file, and the
    // constructor returns even if 30 seconds pass without it.
    while (!QFile::exists(ostrelSocket) && !deadline.hasExpired())
        QThread::msleep(20);
}

Simulators::~Simulators() {
    ostrelServer_.terminate();
    ostrelServer_.waitForFinished(10000);
}

bool Simulators::running() const {
    return halvic_->running() && ostrelServer_.state() == QProcess::Running;
}

QString Simulators::halvic(const QString& command) {
    return QString::fromStdString(halvic_->ask(command.toStdString())).trimmed();
}

QString Simulators::ostrel(const QStringList& arguments) {
    QProcess control;
    control.start(QStringLiteral(OSTREL_SIM_PATH), arguments);
    control.waitForFinished(10000);
    return QString::fromUtf8(control.readAllStandardOutput()).trimmed();
}
