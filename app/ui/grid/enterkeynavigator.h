#pragma once

#include <QObject>

class QWidget;

// Enter in a wired control is swallowed and moves the focus to the next control in tab order.
class EnterKeyNavigator : public QObject {
    Q_OBJECT
public:
    explicit EnterKeyNavigator(QObject* parent = nullptr);

    // Wires one control (an edit, a combo box with its line edit, a number edit).
    void wire(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The next control after this one in tab order that can take the focus, or nullptr.
QWidget* NextFocusControl(QWidget* control);
