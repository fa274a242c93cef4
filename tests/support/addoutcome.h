#pragma once

#include <QString>
#include <QStringList>

class ScriptedMessages;
class TDataBaseForm;
class TestDatabase;

// The outcome of saving one new row in a window that adds rows. With no message expected: nothing was
// shown, the table (the sorted first column of `dump`) holds `before` and `stored`, and the window is
// browsing again. Otherwise: exactly that message, the table as before, and the window still adding.
void CheckAddOutcome(const TDataBaseForm& form, TestDatabase& db, const ScriptedMessages& msgs,
                     const QString& dump, const QStringList& before, const QString& message,
                     const QString& stored);
