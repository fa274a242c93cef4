#pragma once

#include <QString>

class QWidget;

// Replaces a control's text the way an operator pastes it: select all, put the text on the clipboard
// and press Ctrl+V. Unlike typing, pasting carries any character, NUL included.
void PasteText(QWidget* control, const QString& text);
