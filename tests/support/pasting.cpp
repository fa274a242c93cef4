/*
 * Replaces a widget's text by a simulated select-all and Ctrl+V through the system clipboard.
 */
#include "pasting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

void PasteText(QWidget* control, const QString& text) {
    control->setFocus();
    // Select-all first, so the paste replaces the text instead of inserting it at the cursor.
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
}
