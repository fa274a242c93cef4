#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/dataset.h"

// How every grid shows its values. Each setter changes one field of a data set (by name; absent fields
// are ignored) and is applied again whenever a window loads its data, since a query replaces the fields.

// Nothing for an empty value, otherwise "￥" and the value with two decimals: ￥12.50, ￥-3.00.
QString MoneyDisplayText(const QVariant& value);

void SetMoneyDisplay(DataSet& dataSet, const QString& fieldName);
// "是"/"否", or the given pair ("有"/"无" for IsHealth); nothing for an empty value.
void SetYesNoDisplay(DataSet& dataSet, const QString& fieldName, const QString& yes = QStringLiteral("是"),
                     const QString& no = QStringLiteral("否"));
// The name of the code in a DictParam.ini section; empty for an empty or unknown code. The section is
// read once per call, so a missing file is reported once and not on every repaint.
void SetDictDisplay(DataSet& dataSet, const QString& fieldName, const QString& section);
// One "*" per character.
void SetPasswordDisplay(DataSet& dataSet, const QString& fieldName);
// Internal columns: not shown in the grid and not exported.
void HideFields(DataSet& dataSet, const QStringList& fieldNames);
