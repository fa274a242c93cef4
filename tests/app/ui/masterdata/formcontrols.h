#pragma once

#include <QWidget>

// The form's child control of that name; a missing one ends the test run.
template <typename T>
T* control(QWidget& form, const char* name) {
    T* found = form.findChild<T*>(name);
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// A left click on the form's button of that name.
void click(QWidget& form, const char* button);
