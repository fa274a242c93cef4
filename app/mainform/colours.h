#pragma once

#include <QColor>

// The main window's drawn colours.
inline const QColor FrameBlue(76, 126, 206);
inline const QColor TabGrey(192, 192, 192);
