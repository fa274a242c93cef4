#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "benchdatabase.h"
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

// The shipped INI files in the application directory dir, with a Korvane.ini of a counter that takes
// calls: no flashing of unknown numbers, the log written, and the given lines (GBK, as the program reads it).
inline void WriteCallCounterIni(const QString& dir, const QString& moreLines = QString()) {
    CopyShippedIniFiles(QStringLiteral(KORVANE_SHIPPED_DIR), dir);
    QFile ini(QDir(dir).filePath(QStringLiteral("Korvane.ini")));
    ini.remove();
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringEncoder("GBK").encode(
        QStringLiteral("[SysInfo]\r\nCaption=Korvane\r\nNewTelFlash=0\r\n[Logs]\r\nWrite=1\r\n") +
        moreLines));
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
