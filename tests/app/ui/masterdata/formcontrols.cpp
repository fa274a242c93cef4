/*
 * Left-clicks the form's QPushButton found by its object name.
 */
#include "formcontrols.h"

#include <QPushButton>
#include <QTest>

void click(QWidget& form, const char* button) {
    QTest::mouseClick(control<QPushButton>(form, button), Qt::LeftButton);
}
