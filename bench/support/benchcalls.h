#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "config/korvanesettings.h"
#include "mainform/pagecontrol.h"
#include "mainform/tmainform.h"
#include "ui/logon/tlogonform.h"

namespace bench {

// Runs the event loop until done holds; false when the time ran out first.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

inline double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p / 100.0 * values.size()));
    return values[index];
}

// Shows the main window and logs on as admin; false when the logon did not finish. The offer to change
// the default password counts as made, so that no question waits for an answer.
inline bool ShowLoggedOn(TMainForm& mainForm) {
    KorvaneIniFile().writeString(QStringLiteral("LogonInfo"), QStringLiteral("DefaultPwdAsked"),
                                 QStringLiteral("admin;"));
    QTimer logon;
    QObject::connect(&logon, &QTimer::timeout, [&logon] {
        auto* dialog = qobject_cast<TLogonForm*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        logon.stop();
        dialog->cmbUser->setEditText(QStringLiteral("admin"));
        dialog->EdtPwd->setText(QStringLiteral("admin"));
        dialog->BBtnOK->click();
    });
    logon.start(10);
    mainForm.show();
    return PumpUntil([&] { return mainForm.PageControl1->isVisible(); }, 30000);
}

}  // namespace bench
