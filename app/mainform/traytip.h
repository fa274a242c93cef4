#pragma once

#include <QString>

// The tray icon's tip: the title cut to 63 bytes of code page 936, never inside a character.
QString TrayTipOf(const QString& title);
