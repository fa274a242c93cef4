/*
 * Date picker whose lowest allowed value is a marker shown as a single space. value and setValue
 * map that marker to and from an invalid QDateTime, and stepping, Delete and the calendar popup
 * are adjusted around it.
 */
#include "ui/blankdateedit.h"

#include <QCalendarWidget>
#include <QKeyEvent>

#include "clock.h"

namespace {
// The picker's lowest value stands for blank and shows as a blank.
const QDateTime BlankMark(QDate(1900, 1, 1), QTime(0, 0));
}  // namespace

BlankDateEdit::BlankDateEdit(const QString& objectName, QWidget* parent) : QDateTimeEdit(parent) {
    setObjectName(objectName);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // The minimum is set before the first setValue, so the marker is the minimum and the special
    // value text shows for it.
    setMinimumDateTime(BlankMark);
    setSpecialValueText(QStringLiteral(" "));
    setValue({});
    calendarWidget()->installEventFilter(this);
}

QDateTime BlankDateEdit::value() const {
    return isBlank() ? QDateTime() : dateTime();
}

void BlankDateEdit::setValue(const QDateTime& value) {
    setDateTime(value.isValid() ? value : BlankMark);
}

bool BlankDateEdit::isBlank() const {
    return dateTime() <= BlankMark;
}

void BlankDateEdit::stepBy(int steps) {
    // Stepping from blank jumps to today at midnight instead of stepping away from 1900.
    if (isBlank()) {
        setValue(QDateTime(Today(), QTime(0, 0)));
        return;
    }
    QDateTimeEdit::stepBy(steps);
}

void BlankDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        setValue({});
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

bool BlankDateEdit::eventFilter(QObject* watched, QEvent* event) {
    // The calendar of a blank picker opens on this month instead of 1900.
    if (watched == calendarWidget() && event->type() == QEvent::Show && isBlank())
        calendarWidget()->setCurrentPage(Today().year(), Today().month());
    return QDateTimeEdit::eventFilter(watched, event);
}
