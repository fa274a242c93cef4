#pragma once

#include <QApplication>

// The application object with the last-resort handler: a DatabaseError that escapes a window's action
// is shown in the error box with the database's text; the action stops and the program goes on.
// It also keeps NUL out of the line edits (textinputguard.h).
class KorvaneApplication : public QApplication {
    Q_OBJECT
public:
    KorvaneApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
