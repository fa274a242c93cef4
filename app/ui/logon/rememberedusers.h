#pragma once

#include <QStringList>

#include "config/korvanesettings.h"

// Splits a list of names each followed by ";": every piece before the last ";" unchanged, the rest
// after it trimmed and kept only when not empty.
QStringList SplitToItems(const QString& text);

// The position LastUser preselects among `count` names: -1 for a number out of range,
// LastUserNotAnInteger when the text is no integer (also when empty).
constexpr int LastUserNotAnInteger = -2;
int LastUserIndex(const QString& lastUser, int count);

// The history after a successful logon of `userName`: an unknown name is appended as typed (blanks
// kept) and becomes LastUser; a known one (compared trimmed) only becomes LastUser. A name the list
// cannot hold (FirstUnlistableCharacter) leaves the history unchanged. When Users would outgrow one INI
// value, the oldest names are dropped so that the user just logged on is always kept.
LogonHistory RememberUser(const LogonHistory& history, const QString& userName);
