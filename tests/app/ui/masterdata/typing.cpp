/*
 * Gives tests an operator-like way to replace a widget's text: focus it, select all, delete, then
 * send one key event per character.
 */
#include "typing.h"

#include <QTest>
#include <QWidget>

void TypeText(QWidget* control, const QString& text) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
