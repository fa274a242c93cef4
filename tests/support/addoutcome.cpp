/*
 * Checks the outcome of saving one new row against the scripted messages, the sorted first column
 * of the dump and the form's edit mode; whether a message was expected picks which of the two
 * outcomes must hold.
 */
#include "addoutcome.h"

#include <QTest>

#include "scriptedmessages.h"
#include "testdatabase.h"
#include "ui/grid/databaseform.h"

void CheckAddOutcome(const TDataBaseForm& form, TestDatabase& db, const ScriptedMessages& msgs,
                     const QString& dump, const QStringList& before, const QString& message,
                     const QString& stored) {
    if (message.isEmpty()) {
        QCOMPARE(msgs.texts(), QStringList());
        // The expected table is the earlier values plus the stored one, sorted like sortedColumn,
        // so the order of insertion does not matter.
        QStringList after = before;
        after << stored;
        after.sort();
        QCOMPARE(db.sortedColumn(dump), after);
        QCOMPARE(form.EditMode, short(TDataBaseForm::Browsing));
    } else {
        QCOMPARE(msgs.texts(), QStringList{message});
        QCOMPARE(db.sortedColumn(dump), before);
        QCOMPARE(form.EditMode, short(TDataBaseForm::Adding));
    }
}
