#pragma once

#include <QString>

// Marks a stored call as ordered. The order tab runs it in the transaction of the order taken from the
// call, so that the order never stands with its call still waiting; the call tab runs it again when told,
// which changes nothing more.
QString MarkCallOrderedSql(const QString& number, const QString& time);
