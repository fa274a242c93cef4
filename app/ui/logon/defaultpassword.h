#pragma once

#include <QString>

class QObject;

// A new database's accounts come with known passwords (admin/admin). After a logon with one of them
// unchanged, the operator is asked once per account whether to change it; Korvane.ini remembers the
// accounts asked, so the question does not come back at every start.

// True when the name is a default account and the password the one it was created with.
bool UsesDefaultPassword(const QString& userName, const QString& password);

// Asks, unless this account was asked before, whether to change its password now; Yes opens the
// password dialog with the account's name filled in. Nothing happens when Korvane.ini is missing,
// since the answer could not be remembered.
void OfferPasswordChange(const QString& userName, QObject* parent);

// The same, once the events posted so far (the main window's post-logon set-up) have been handled.
void OfferPasswordChangeLater(const QString& userName, QObject* parent);
