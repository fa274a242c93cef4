/*
 * Application object that installs the text input guard when constructed and wraps every event
 * dispatch, so that a DatabaseError escaping an action becomes an error box.
 */
#include "startup/korvaneapplication.h"

#include "data/databaseerror.h"
#include "ui/messageservice.h"
#include "ui/textinputguard.h"

KorvaneApplication::KorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallTextInputGuard(this);
}

bool KorvaneApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError& error) {
        ShowError(error.text());
        return false;
    }
}
