#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "config/korvanesettings.h"
#include "mainform/pagecontrol.h"
#include "mainform/tmainform.h"
#include "ui/logon/tlogonform.h"

// Shows the main window and logs on as admin; the telephone ports open as the logon's last step.
inline bool logOn(TMainForm& main, int waitMs = 15000) {
    // Not about the offer to change the default password: it counts as made.
    KorvaneIniFile().writeString("LogonInfo", "DefaultPwdAsked", "admin;");
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        auto* dialog = qobject_cast<TLogonForm*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        dialog->cmbUser->setEditText("admin");
        dialog->EdtPwd->setText("admin");
        dialog->BBtnOK->click();
    });
    answer.start(10);
    main.show();
    return QTest::qWaitFor([&main] { return main.PageControl1->isVisible(); }, waitMs);
}
