/*
 * Moves the focus on Return or Enter. An event filter is installed on each wired control, and on a
 * combo box's line edit too, because key presses reach the line edit. The filter consumes the key
 * even when no next control is found. NextFocusControl walks the focus chain and stops after one
 * full loop.
 */
#include "ui/grid/enterkeynavigator.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

EnterKeyNavigator::EnterKeyNavigator(QObject* parent) : QObject(parent) {}

void EnterKeyNavigator::wire(QWidget* control) {
    control->installEventFilter(this);
    // Only editable combo boxes have a line edit that needs its own filter.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

QWidget* NextFocusControl(QWidget* control) {
    // A combo box's line edit hands the focus on from the combo box itself.
    if (auto* combo = qobject_cast<QComboBox*>(control->parentWidget());
        combo && combo->lineEdit() == control)
        control = combo;
    for (QWidget* next = control->nextInFocusChain(); next && next != control;
         next = next->nextInFocusChain()) {
        // Skips widgets that pass their focus to a proxy, and those that Tab would never reach.
        if (next->focusProxy() || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        // A widget hidden, disabled or in another window is passed over, so the focus never leaves
        // this window.
        if (next->isVisibleTo(control->window()) && next->isEnabled() && next->window() == control->window())
            return next;
    }
    return nullptr;
}

bool EnterKeyNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return false;
    if (QWidget* next = NextFocusControl(control))
        next->setFocus(Qt::TabFocusReason);
    return true;
}
