#pragma once

class QWidget;

// Shows a window modally, centred on the screen, and returns when it has been closed. The caller
// owns the window (it is freed when the opening function returns).
void RunModal(QWidget& window);
