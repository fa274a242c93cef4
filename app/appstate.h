#pragma once

#include <QString>

// Program-wide state shared by the windows, the data module and the telephone code.
struct AppState {
    QString CurUserName;  // the logged-on operator
    QString CurUserAuth;  // his rights string
    bool CanModifyOrder = false;
    QString DebugFlag;  // Korvane.ini [Logs] Write; "1" (trimmed) turns diagnostics on
    bool NewTelFlash = false;
    int QuitMenuWidth = 0;

    bool diagnosticsOn() const { return DebugFlag.trimmed() == QLatin1String("1"); }
};

AppState& App();
