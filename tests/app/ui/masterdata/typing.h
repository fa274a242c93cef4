#pragma once

#include <QString>

class QWidget;

// Replaces a control's text the way an operator does: select all, then type each character
// (Chinese included, which QTest::keyClicks cannot type).
void TypeText(QWidget* control, const QString& text);
