#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "sim_process.h"

// Both box simulators for one test process: halvic-sim and ostrel-sim serving on sockets in a fresh
// folder, named in HALVIC_SIM and OSTREL_SIM before the libraries are loaded.
class Simulators {
public:
    Simulators();
    ~Simulators();
    bool running() const;

    // A halvic-sim command; the text after "OK", or "ERR ..." when refused.
    QString halvic(const QString& command);
    // An ostrel-sim command run as its control program; its output.
    QString ostrel(const QStringList& arguments);

private:
    std::unique_ptr<halvic::test::SimProcess> halvic_;
    QTemporaryDir folder_;
    QProcess ostrelServer_;
};
